// engine/input/keyboard_focus.h — the text field that holds the keyboard, and what is typed into it.
//
// While a field holds the keyboard, what a player types belongs to the field only: the key queries
// of Input read every keyboard key as up and the keyboard axes as let go, so the "t" of a cheat code
// does not also press the garage's T, and the arrows, Escape and the pause key do nothing. Mouse
// buttons, touches, controller sticks and scripted axis holds still answer. Two exceptions:
//   - while a Control key is held the keyboard is the game's: Control combinations are commands,
//     not typing (left Control with backslash still closes the cheat console);
//   - Return (or keypad Enter) that submits the field still reads as down in that frame: the submit
//     belongs to the form around the field too (the cheat console checks its code on Return).
// Whether a field held the keyboard is decided once per frame, when input is sampled, so every
// component of a frame sees the same keys; the field gets that frame's typing at the same moment,
// before any component runs, so every component also sees the field's new text.
//
// Main thread only. engine/ui's InputField is the one receiver; backends feed the typing
// (InputState::typeText, and keyEvent for Backspace, Return and Escape).
#pragma once

#include <span>
#include <string>

namespace engine {

class Component;

// One step of typing, in the order the player made them.
struct TypedEdit {
    enum class Kind {
        Text,      // `text` typed (UTF-8, one or more characters)
        Backspace, // delete the character before the end
        Submit,    // Return or keypad Enter
        Leave,     // Escape: leave the field without submitting
    };
    Kind kind = Kind::Text;
    std::string text;
};

// The typing side of the component that holds the keyboard.
class KeyboardReceiver {
public:
    // The input step of a frame that began with this receiver holding the keyboard: what was typed
    // since the last frame, in order (often nothing). It may let go of the keyboard meanwhile.
    virtual void receiveTyping(std::span<const TypedEdit> edits) = 0;
    // Whether it takes typing now (an input field: while interactable). Asked at every input step,
    // besides the holder being alive, active and enabled.
    virtual bool acceptsTyping() const = 0;

protected:
    ~KeyboardReceiver() = default;
};

class KeyboardFocus {
public:
    // `owner` takes the keyboard from whoever held it (that one just gets no more typing);
    // `receiver` is the same object's typing side.
    static void give(Component& owner, KeyboardReceiver& receiver);
    // Lets go when `owner` holds the keyboard; nothing otherwise.
    static void release(const Component& owner);
    static bool heldBy(const Component& owner);
    // The holder while it can take typing (alive, active, enabled, accepting); nullptr otherwise.
    static Component* holder();
};

} // namespace engine
