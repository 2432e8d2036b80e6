// engine/ui/input_field.h — a one-line text entry (cheat console, licence plate).
//
// setText() keeps at most characterLimit characters (UTF-8 code points, never half a character)
// and fires onValueChanged with the text it kept, when that differs from before. The drawing
// calls setText() on every keystroke and endEdit() when the player confirms (Return) or leaves
// the field; endEdit() fires onEndEdit with the text. Code may set the text at any time.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/binding.h"

namespace engine {

class InputField : public Component {
    ENGINE_COMPONENT(InputField)

    ENGINE_FIELD(bool, interactable) = true;
    ENGINE_FIELD(std::string, placeholder);    // shown greyed while the text is empty
    ENGINE_FIELD(WidgetEvent, onValueChanged); // passes the string
    ENGINE_FIELD(WidgetEvent, onEndEdit);      // passes the string

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    void endEdit();

    int characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(int limit); // 0 = no limit; negative counts as 0; cuts the text (and fires)

    void computedFields(FieldVisitor& v) {
        v.visit("characterLimit", property<&InputField::characterLimit, &InputField::setCharacterLimit>(*this));
        v.visit("text", property<&InputField::text, &InputField::setText>(*this));
    }
    void operations(OperationVisitor& o) override {
        o("setText", &InputField::setText);
        o("endEdit", &InputField::endEdit);
    }

private:
    std::string limited(std::string text) const;

    std::string m_text;
    int m_characterLimit = 0;
};

} // namespace engine
