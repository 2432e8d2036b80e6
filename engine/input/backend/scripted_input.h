// engine/input/backend/scripted_input.h — input typed by the automation console and by tests.
//
// The headless run's only input device. Events land in the same InputState a window backend feeds,
// and take effect at the next frame's input step, like real key presses:
//   key down W      held from the next frame on; down in that frame
//   key press W     down in the next frame, up in the one after
//   axis Vertical 1 the axis reads exactly 1 (no smoothing) until changed; `axis Vertical 0` lets go
// A key going down also types, as a keyboard does, into the text field holding the keyboard (if any):
// a one-letter name types itself as written ("C" a capital, "c" a small letter), any other key what
// keyText() gives, shifted while a Shift key is held; nothing while a Control key is held. Backspace,
// Return and Escape edit, submit and leave the field.
// Main thread only.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine {

class ScriptedInput {
public:
    // By name, case ignored; false for an unknown key name (nothing happens).
    static bool key(std::string_view name, bool down);
    static bool pressKey(std::string_view name);
    // false for an unknown axis name or a value that is not finite.
    static bool axis(std::string_view name, float value);
    static void releaseAxis(std::string_view name);

    static void key(KeyCode key, bool down);
    static void pressKey(KeyCode key);

    // Pixels from the bottom-left corner, y up.
    static void moveMouse(Vector2 position);
    static void mouseButton(int button, bool down);
    static void clickMouse(int button); // down in the next frame, up in the one after

    static void beginTouch(int fingerId, Vector2 position);
    static void moveTouch(int fingerId, Vector2 position);
    static void endTouch(int fingerId, Vector2 position);
    static void cancelTouch(int fingerId);
};

} // namespace engine
