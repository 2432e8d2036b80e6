// engine/input/backend/scripted_input.cpp
#include "engine/input/backend/scripted_input.h"

#include "engine/input/detail/input_state.h"

namespace engine {

namespace {

detail::InputState& state() {
    return detail::inputState();
}

} // namespace

bool ScriptedInput::key(std::string_view name, bool down) {
    auto code = keyFromName(name);
    if (!code || *code == KeyCode::None) return false;
    key(*code, down);
    return true;
}

bool ScriptedInput::pressKey(std::string_view name) {
    auto code = keyFromName(name);
    if (!code || *code == KeyCode::None) return false;
    pressKey(*code);
    return true;
}

bool ScriptedInput::axis(std::string_view name, float value) {
    return state().holdAxis(name, value);
}

void ScriptedInput::releaseAxis(std::string_view name) {
    state().releaseAxis(name);
}

void ScriptedInput::key(KeyCode key, bool down) {
    state().keyEvent(key, down);
}

void ScriptedInput::pressKey(KeyCode key) {
    state().keyEvent(key, true);
    state().keyEventNextFrame(key, false);
}

void ScriptedInput::moveMouse(Vector2 position) {
    state().mouseMovedTo(position);
}

void ScriptedInput::mouseButton(int button, bool down) {
    state().mouseButton(button, down);
}

void ScriptedInput::clickMouse(int button) {
    if (button < 0 || button > 2) return;
    pressKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}

void ScriptedInput::beginTouch(int fingerId, Vector2 position) {
    state().touchBegan(fingerId, position);
}
void ScriptedInput::moveTouch(int fingerId, Vector2 position) {
    state().touchMoved(fingerId, position);
}
void ScriptedInput::endTouch(int fingerId, Vector2 position) {
    state().touchEnded(fingerId, position);
}
void ScriptedInput::cancelTouch(int fingerId) {
    state().touchCanceled(fingerId);
}

} // namespace engine
