// engine/input/detail/input_state.h — raw events in, one frame's input out. For engine backends,
// engine/app and tests.
//
// Backends (SDL, the scripted console input) report events as they arrive; the frame loop calls
// beginInputFrame(unscaledDelta) once at the start of every frame, which turns the events since the
// previous frame into that frame's keys, axes, mouse and touches, and hands the typing to the text
// field holding the keyboard (engine/input/keyboard_focus.h). Input (input.h) reads the result.
// Everything here is main-thread only.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/input/keyboard_focus.h"

namespace engine::detail {

// Start from the defaults.
struct InputSettings {
    float keyAxisSpeed = 3.0f;       // axis units per second a key axis moves, towards a key or back to 0
    float mouseAxisScale = 0.1f;     // "Mouse X"/"Mouse Y" units per pixel of movement
    float controllerDeadZone = 0.2f; // stick values below this read 0; the rest is rescaled to 0..1
    float multiTapSeconds = 0.5f;    // a tap this short, followed this soon by another, counts up
    float multiTapPixels = 50.0f;    // ... when the next one lands this close
};

class InputState {
public:
    explicit InputState(const InputSettings& settings = {});

    // ---- Events, from any backend, between frames ----

    // A down for a key already held (auto-repeat) is ignored. Every down of Backspace, Return,
    // keypad Enter and Escape, repeats included, is also a step of typing (held Backspace deletes on).
    void keyEvent(KeyCode key, bool down);
    // Text the keyboard typed (SDL text input, or the console's `key press`), UTF-8.
    void typeText(std::string_view utf8);
    // Queues an event for the frame after the coming one: `key press` is down in one frame, up in
    // the next.
    void keyEventNextFrame(KeyCode key, bool down);
    // Lets go of every held key and button, e.g. when the window loses focus.
    void releaseAllKeys();
    // Whether `key` is held once the events reported so far take effect: the console's typing asks
    // it for Shift and Control between frames, when `key down LeftShift` has not reached a frame yet.
    bool heldAfterPendingEvents(KeyCode key) const;
    // Pixels from the bottom-left corner, y up. The first position reported moves nothing: there
    // is no earlier position to move from.
    void mouseMovedTo(Vector2 position);
    // Relative movement while the cursor is locked; the position stays.
    void mouseMovedBy(Vector2 delta);
    void mouseButton(int button, bool down); // 0 left, 1 right, 2 middle; others ignored
    // Touches by the backend's finger id. A backend that also synthesises mouse events from
    // touches should turn that off: touchesActAsMouse() does it here.
    void touchBegan(int fingerId, Vector2 position);
    void touchMoved(int fingerId, Vector2 position);
    void touchEnded(int fingerId, Vector2 position);
    void touchCanceled(int fingerId);
    // A stick or trigger, -1..1 before the dead zone; false for an unknown axis name.
    bool setControllerAxis(std::string_view axis, float value);
    // Holds a named axis at `value` exactly (no smoothing) until changed; 0 releases the hold.
    // false for an unknown axis name or a value that is not finite.
    bool holdAxis(std::string_view axis, float value);
    void releaseAxis(std::string_view axis);

    // ---- The frame ----

    // Turns the events since the last call into this frame's input. `unscaledDelta` is the
    // frame's seconds of unscaled time (axes move even while the game is paused).
    void beginFrame(float unscaledDelta);

    // ---- The keyboard's holder (keyboard_focus.h) ----

    void giveKeyboard(Component& owner, KeyboardReceiver& receiver);
    void releaseKeyboard(const Component& owner);
    bool keyboardHeldBy(const Component& owner) const;
    Component* keyboardHolder() const;

    // ---- This frame's input ----

    // A text field held the keyboard when this frame was sampled: keyboard keys read as up below.
    bool typing() const { return m_typing; }
    // Keys as the game sees them this frame (see keyboard_focus.h while a field holds the keyboard).
    bool key(KeyCode key) const;
    bool keyDown(KeyCode key) const;
    bool keyUp(KeyCode key) const;
    bool anyKey() const { return (m_held & gameKeys()).any(); }
    bool anyKeyDown() const { return (m_down & gameKeys()).any(); }
    // nullopt for a name that is not an axis.
    std::optional<float> axis(std::string_view name) const;
    std::optional<float> axisRaw(std::string_view name) const;
    Vector2 mousePosition() const { return m_mousePosition; }
    Vector2 mouseDelta() const { return m_mouseDelta; }
    std::span<const Touch> touches() const { return m_touches; }

    bool touchesActAsMouse() const { return m_touchesActAsMouse; }
    void setTouchesActAsMouse(bool enabled) { m_touchesActAsMouse = enabled; }
    bool cursorVisible() const { return m_cursorVisible; }
    void setCursorVisible(bool visible) { m_cursorVisible = visible; }
    CursorLock cursorLock() const { return m_cursorLock; }
    void setCursorLock(CursorLock lock) { m_cursorLock = lock; }

    const InputSettings& settings() const { return m_settings; }

    // Logs `line` the first time only: a component asking for a misspelt name every frame must not
    // flood the log.
    void warnOnce(std::string_view line);

private:
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    enum class AxisSource { Keys, MouseX, MouseY };
    struct AxisSlot {
        std::string_view name;
        AxisSource source = AxisSource::Keys;
        std::array<KeyCode, 2> positive{};
        std::array<KeyCode, 2> negative{};
        float keyValue = 0;   // smoothed keyboard value
        float keyRaw = 0;     // -1, 0 or 1 from the keys
        float controller = 0; // after the dead zone
        std::optional<float> held;
    };
    struct Finger {
        Touch touch;
        Vector2 reported;   // position at the last frame
        float beganAt = 0;  // clock when it went down
        bool began = false; // events waiting for the next frame
        bool ended = false;
        bool canceled = false;
        bool live() const { return !ended && !canceled; }
    };
    struct LastTap {
        float endedAt = -1e9f;
        Vector2 position;
        int count = 0;
    };

    static AxisSlot keyAxis(std::string_view name, std::array<KeyCode, 2> positive, std::array<KeyCode, 2> negative);
    static AxisSlot mouseAxis(std::string_view name, AxisSource source);
    AxisSlot* findAxis(std::string_view name);
    const AxisSlot* findAxis(std::string_view name) const;
    Finger* liveFinger(int fingerId);
    void applyKeyEvents();
    void updateAxes(float dt);
    void updateTouches();
    int tapCountFor(const Finger& finger) const;
    void noteTypingKey(KeyCode key);
    // The keys the game may read this frame: all, or only the mouse buttons (and a submitting
    // Return) while a field holds the keyboard.
    std::bitset<kKeyCodeCount> gameKeys() const;
    void handOverTyping();

    InputSettings m_settings;
    float m_clock = 0;

    std::vector<KeyEvent> m_keyEvents;     // for the coming frame
    std::vector<KeyEvent> m_keyEventsNext; // for the frame after it
    std::bitset<kKeyCodeCount> m_held, m_down, m_up;

    std::vector<TypedEdit> m_typed; // since the last frame, for the holder
    Ref<Component> m_keyboardOwner;
    KeyboardReceiver* m_keyboardReceiver = nullptr; // the owner's typing side; used only while it lives
    bool m_typing = false;
    bool m_submitted = false; // the holder took a Submit this frame: Return reads as down

    std::array<AxisSlot, 4> m_axes;

    bool m_mouseKnown = false;
    Vector2 m_mousePending, m_mouseDeltaPending;
    Vector2 m_mousePosition, m_mouseDelta;

    std::vector<Finger> m_fingers; // in the order they went down
    std::vector<Touch> m_touches;  // this frame's view of m_fingers
    LastTap m_lastTap;
    int m_mouseFinger = -1; // finger driving the mouse, -1 none
    bool m_touchesActAsMouse = true;

    bool m_cursorVisible = true;
    CursorLock m_cursorLock = CursorLock::Free;

    std::unordered_set<std::string> m_warned;
};

// The one state Input reads.
InputState& inputState();
// The frame loop's input step: inputState().beginFrame(unscaledDelta).
void beginInputFrame(float unscaledDelta);
// Forgets every key, axis hold, touch and cursor request: a fresh state (tests, restart).
void resetInput(const InputSettings& settings = {});

} // namespace engine::detail
