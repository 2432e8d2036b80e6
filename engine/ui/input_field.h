// engine/ui/input_field.h — a one-line text entry (cheat console, licence plate).
//
// setText() keeps at most characterLimit characters (UTF-8 code points, never half a character)
// and fires onValueChanged with the text it kept, when that differs from before. Code may set the
// text at any time.
//
// Typing. focus() gives the field the keyboard (engine/input/keyboard_focus.h): from the next frame
// on, what the player types reaches this field only, and game shortcuts read the keyboard as
// released. The field gets each frame's typing at the input step, before any component runs:
//   typed text   appended (through setText: the limit holds and onValueChanged fires)
//   Backspace    removes the last character
//   Return       endEdit(): fires onEndEdit with the text, and lets go of the keyboard
//   Escape       lets go of the keyboard without onEndEdit
// A pointer focuses the field it presses and unfocuses it by pressing elsewhere (the drawing); the
// console types with `key press`. Hiding, disabling or destroying the field lets go of the keyboard,
// and a field that is not interactable cannot take it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/input/keyboard_focus.h"
#include "engine/ui/binding.h"

namespace engine {

class InputField : public Component, private KeyboardReceiver {
    ENGINE_COMPONENT(InputField)

    ENGINE_FIELD(bool, interactable) = true;
    ENGINE_FIELD(std::string, placeholder);    // shown greyed while the text is empty
    ENGINE_FIELD(WidgetEvent, onValueChanged); // passes the string
    ENGINE_FIELD(WidgetEvent, onEndEdit);      // passes the string

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    void endEdit();

    // Takes the keyboard; false (nothing changes) while the field is hidden, disabled or not
    // interactable.
    bool focus();
    void unfocus(); // lets go of the keyboard when this field holds it
    bool isFocused() const;

    int characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(int limit); // 0 = no limit; negative counts as 0; cuts the text (and fires)

    void onDisable() override { unfocus(); }

    void computedFields(FieldVisitor& v) {
        v.visit("characterLimit", property<&InputField::characterLimit, &InputField::setCharacterLimit>(*this));
        v.visit("text", property<&InputField::text, &InputField::setText>(*this));
        v.visit("isFocused", property<&InputField::isFocused>(*this));
    }
    void operations(OperationVisitor& o) override {
        o("setText", &InputField::setText);
        o("endEdit", &InputField::endEdit);
        o("focus", &InputField::focusOperation);
        o("unfocus", &InputField::unfocus);
    }

private:
    std::string limited(std::string text) const;
    void focusOperation() { focus(); }

    void receiveTyping(std::span<const TypedEdit> edits) override;
    bool acceptsTyping() const override { return interactable; }

    std::string m_text;
    int m_characterLimit = 0;
};

} // namespace engine
