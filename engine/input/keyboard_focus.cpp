// engine/input/keyboard_focus.cpp — the component-facing face of the keyboard's holder in InputState.
#include "engine/input/keyboard_focus.h"

#include "engine/input/detail/input_state.h"

namespace engine {

void KeyboardFocus::give(Component& owner, KeyboardReceiver& receiver) {
    detail::inputState().giveKeyboard(owner, receiver);
}

void KeyboardFocus::release(const Component& owner) {
    detail::inputState().releaseKeyboard(owner);
}

bool KeyboardFocus::heldBy(const Component& owner) {
    return detail::inputState().keyboardHeldBy(owner);
}

Component* KeyboardFocus::holder() {
    return detail::inputState().keyboardHolder();
}

} // namespace engine
