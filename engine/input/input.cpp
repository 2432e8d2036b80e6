// engine/input/input.cpp — the component-facing queries over the one InputState.
#include "engine/input/input.h"

#include <string>

#include "engine/core/assert.h"
#include "engine/input/detail/input_state.h"

namespace engine {

namespace {

// Answers input queries by forwarding to the one InputState, whose per-frame results were settled
// by beginFrame(). Names are resolved on the way: an unknown axis reads 0 and an unknown key
// becomes KeyCode::None, with a warning. Button numbers map onto mouse KeyCodes, so buttons and
// keys share the same held, down and up sets.
detail::InputState& state() {
    return detail::inputState();
}

// Only an empty optional means an unknown name; an axis at rest arrives as 0 and logs nothing.
float axisOrWarn(std::optional<float> value, std::string_view name) {
    if (value) return *value;
    state().warnOnce("INPUT: no axis named \"" + std::string(name) + "\"; it reads 0");
    return 0;
}

KeyCode keyOrWarn(std::string_view name) {
    if (auto key = keyFromName(name)) return *key;
    state().warnOnce("INPUT: no key named \"" + std::string(name) + "\"; it reads as not pressed");
    // None fails validKey() in InputState, so held, down and up all read false.
    return KeyCode::None;
}

KeyCode mouseKey(int button) {
    // Out-of-range numbers read as not pressed, without the warning a bad name gets.
    if (button < 0 || button > 2) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

} // namespace

float Input::getAxis(std::string_view name) {
    return axisOrWarn(state().axis(name), name);
}
float Input::getAxisRaw(std::string_view name) {
    return axisOrWarn(state().axisRaw(name), name);
}

bool Input::getKey(KeyCode key) {
    return state().key(key);
}
bool Input::getKeyDown(KeyCode key) {
    return state().keyDown(key);
}
// A key pressed and released between two frames answers true here and in getKeyDown(), but false
// in getKey().
bool Input::getKeyUp(KeyCode key) {
    return state().keyUp(key);
}
bool Input::getKey(std::string_view name) {
    return state().key(keyOrWarn(name));
}
bool Input::getKeyDown(std::string_view name) {
    return state().keyDown(keyOrWarn(name));
}
bool Input::getKeyUp(std::string_view name) {
    return state().keyUp(keyOrWarn(name));
}
bool Input::anyKey() {
    return state().anyKey();
}
bool Input::anyKeyDown() {
    return state().anyKeyDown();
}
bool Input::typing() {
    return state().typing();
}

bool Input::getMouseButton(int button) {
    return state().key(mouseKey(button));
}
bool Input::getMouseButtonDown(int button) {
    return state().keyDown(mouseKey(button));
}
bool Input::getMouseButtonUp(int button) {
    return state().keyUp(mouseKey(button));
}
Vector2 Input::mousePosition() {
    return state().mousePosition();
}
Vector2 Input::mouseDelta() {
    return state().mouseDelta();
}

int Input::touchCount() {
    // Includes fingers lifted this frame, so the count drops one frame after the lift.
    return static_cast<int>(state().touches().size());
}

Touch Input::touch(int index) {
    const std::span<const Touch> all = state().touches();
    const bool inRange = index >= 0 && index < static_cast<int>(all.size());
    ENGINE_ASSERT(inRange && "Input::touch(index): index must be below Input::touchCount()");
    // If execution continues past a failed assert, the caller gets a default Touch: finger 0,
    // phase Began.
    return inRange ? all[index] : Touch{};
}

std::span<const Touch> Input::touches() {
    // The span views a vector that the next beginFrame() clears and refills, so don't keep it
    // across frames.
    return state().touches();
}
bool Input::touchesActAsMouse() {
    return state().touchesActAsMouse();
}
void Input::setTouchesActAsMouse(bool enabled) {
    // Only touchBegan() checks this flag, so a finger already driving the mouse goes on until it
    // lifts or is canceled.
    state().setTouchesActAsMouse(enabled);
}

bool Input::cursorVisible() {
    return state().cursorVisible();
}
void Input::setCursorVisible(bool visible) {
    state().setCursorVisible(visible);
}
CursorLock Input::cursorLock() {
    return state().cursorLock();
}
void Input::setCursorLock(CursorLock lock) {
    state().setCursorLock(lock);
}

} // namespace engine
