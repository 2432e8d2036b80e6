// engine/input/input.h — what components ask about the player's keys, axes, mouse and touches.
//
// The answers hold for a whole frame: the frame loop samples input once, before any component runs
// (engine/input/detail/input_state.h), so every component of a frame sees the same keys and axes.
// Main thread only.
//
// Named axes, each read as a float:
//   "Vertical"    W / UpArrow +1, S / DownArrow -1
//   "Horizontal"  D / RightArrow +1, A / LeftArrow -1
//   "Mouse X"     mouse movement this frame, 0.1 per pixel, right positive
//   "Mouse Y"     the same, up positive
// Keyboard axes move towards the held keys' direction at 3 units per second and fall back to 0 at
// the same rate; pressing the opposite key first snaps them to 0, so reversing feels immediate.
// A controller stick or a scripted hold can drive the same names.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine {

enum class TouchPhase {
    Began,      // first frame of the touch
    Moved,      // moved since the last frame
    Stationary, // held still since the last frame
    Ended,      // lifted; the last frame the touch is listed
    Canceled,   // taken away by the system; the last frame the touch is listed
};

struct Touch {
    int fingerId = 0; // the same for one finger from Began to Ended
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;      // pixels from the bottom-left corner of the screen, y up
    Vector2 deltaPosition; // movement since the last frame, pixels; 0 in Began
    int tapCount = 1;      // 2 for the second quick tap in one place, and so on
};

enum class CursorLock {
    Free,     // moves freely, may leave the window
    Locked,   // held at the window centre; "Mouse X"/"Mouse Y" still report movement
    Confined, // kept inside the window
};

class Input {
public:
    // Unknown names log one line (once per name) and read 0.
    static float getAxis(std::string_view name);
    // As getAxis without keyboard smoothing: -1, 0 or 1 from the keys.
    static float getAxisRaw(std::string_view name);

    static bool getKey(KeyCode key);     // held
    static bool getKeyDown(KeyCode key); // went down since the last frame
    static bool getKeyUp(KeyCode key);   // went up since the last frame
    // By name ("W", "LeftShift", case ignored); unknown names log one line (once per name), read false.
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static bool anyKey();     // any key or mouse button held
    static bool anyKeyDown(); // any went down since the last frame
    // A text field holds the keyboard this frame: the key queries above read keyboard keys as up
    // and the keyboard axes as let go (engine/input/keyboard_focus.h). Mouse buttons still answer.
    static bool typing();

    // 0 left, 1 right, 2 middle; other numbers read false.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    // Pixels from the bottom-left corner of the window, y up.
    static Vector2 mousePosition();
    // Pixels moved since the last frame (also while the cursor is locked).
    static Vector2 mouseDelta();

    static int touchCount();
    // index < touchCount(); listed in the order the fingers went down.
    static Touch touch(int index);
    static std::span<const Touch> touches();
    // When set (the default), the first finger also drives the mouse position and button 0.
    static bool touchesActAsMouse();
    static void setTouchesActAsMouse(bool enabled);

    // Requests for the window backend, applied before the next frame is drawn.
    static bool cursorVisible();
    static void setCursorVisible(bool visible);
    static CursorLock cursorLock();
    static void setCursorLock(CursorLock lock);
};

} // namespace engine
