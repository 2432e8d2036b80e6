// engine/input/backend/scripted_input.cpp
#include "engine/input/backend/scripted_input.h"

#include <cctype>
#include <optional>

#include "engine/input/detail/input_state.h"

namespace engine {

namespace {

// Turns console and test calls into events on the shared InputState, to be applied by its next
// beginFrame(). A key going down queues the key event and then the text it types, and the named
// and KeyCode overloads share one helper for that. Axis holds skip the queue and change the axis
// at once. Nothing is stored here: Shift and Control are looked up in InputState each time.
detail::InputState& state() {
    return detail::inputState();
}

// Counts events still queued, so LeftShift put down just before another key, with no frame
// between, already shifts what that key types.
bool held(KeyCode a, KeyCode b) {
    return state().heldAfterPendingEvents(a) || state().heldAfterPendingEvents(b);
}

// What `key` going down types; `name` as the console wrote it, empty when the caller gave a KeyCode.
std::string_view typedBy(KeyCode key, std::string_view name) {
    // Control combinations are commands: a keyboard types nothing for them either.
    if (held(KeyCode::LeftControl, KeyCode::RightControl)) return {};
    // The cast is needed because std::isalpha is undefined for negative values, which a plain char
    // can hold.
    const bool letter = name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]));
    if (letter) return name;
    return keyText(key, held(KeyCode::LeftShift, KeyCode::RightShift));
}

void down(KeyCode key, std::string_view name) {
    // The text comes after the key, as SDL reports a key's text input after its key down.
    state().keyEvent(key, true);
    state().typeText(typedBy(key, name));
}

std::optional<KeyCode> namedKey(std::string_view name) {
    auto code = keyFromName(name);
    // A name that resolves to None must fail here: keyEvent() drops None silently, yet the caller
    // would be told true.
    if (!code || *code == KeyCode::None) return std::nullopt;
    return code;
}

} // namespace

bool ScriptedInput::key(std::string_view name, bool isDown) {
    auto code = namedKey(name);
    if (!code) return false;
    if (isDown)
        down(*code, name);
    else
        state().keyEvent(*code, false);
    return true;
}

bool ScriptedInput::pressKey(std::string_view name) {
    auto code = namedKey(name);
    if (!code) return false;
    down(*code, name);
    // Queued one frame later because a down and up applied together leave the key out of m_held,
    // so getKey() would miss the press.
    state().keyEventNextFrame(*code, false);
    return true;
}

void ScriptedInput::key(KeyCode key, bool isDown) {
    if (isDown)
        down(key, {});
    else
        state().keyEvent(key, false);
}

void ScriptedInput::pressKey(KeyCode key) {
    down(key, {});
    state().keyEventNextFrame(key, false);
}

bool ScriptedInput::axis(std::string_view name, float value) {
    return state().holdAxis(name, value);
}

void ScriptedInput::releaseAxis(std::string_view name) {
    state().releaseAxis(name);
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
    // A finger ended before its first frame still shows Began in one frame and Ended in the next.
    state().touchEnded(fingerId, position);
}
void ScriptedInput::cancelTouch(int fingerId) {
    state().touchCanceled(fingerId);
}

} // namespace engine
