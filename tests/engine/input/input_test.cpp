/*
 * Runs the public Input calls against the scripted backend, the way console commands would drive
 * them. ScriptedInput puts events in, frame() runs the input step alone, and Input reads the
 * outcome. The ramps and phases themselves are tested on InputState; here the concern is names,
 * out-of-range arguments, logging and whether both ends share the same state.
 */
#include "engine/input/input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"
#include "tests/support/engine_fixture.h"

using engine::Input;
using engine::KeyCode;
using engine::ScriptedInput;

namespace {

// The input step alone, on the shared fresh engine.
class InputTest : public testsupport::EngineTest {
protected:
    static void frame() { engine::detail::beginInputFrame(1.0f / 60.0f); }
};

} // namespace

TEST_F(InputTest, ConsoleKeysByName) {
    EXPECT_TRUE(ScriptedInput::key("w", true));
    // Queues both edges at once: down for the next frame, up for the one after, which is why
    // "escape" reads as released after the second frame() without another call.
    EXPECT_TRUE(ScriptedInput::pressKey("Escape"));
    EXPECT_FALSE(ScriptedInput::key("NoSuchKey", true));
    EXPECT_FALSE(ScriptedInput::pressKey("None"));
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::W));
    EXPECT_TRUE(Input::getKeyDown("W"));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
    // One frame of 1/60 s at 3 units/s gives 0.05.
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.05f, 1e-6f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
    frame();
    EXPECT_TRUE(Input::getKeyUp("escape"));
    EXPECT_FALSE(Input::getKey(KeyCode::Escape));
    EXPECT_TRUE(Input::getKey("W"));
    EXPECT_TRUE(ScriptedInput::key("W", false));
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::W));
}

TEST_F(InputTest, ConsoleAxisHold) {
    EXPECT_TRUE(ScriptedInput::axis("Horizontal", -0.25f));
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), -0.25f);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), -0.25f);
    // Zero ends the hold at once, with no frame needed before the read.
    EXPECT_TRUE(ScriptedInput::axis("Horizontal", 0));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(ScriptedInput::axis("Steer", 1));
}

TEST_F(InputTest, UnknownNamesReadEmptyAndLogOnce) {
    // Nine reads of two unknown names may leave only two lines, or a game asking every frame would
    // flood the log. getKey and getKeyDown share the single line for "Jump".
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Input::getAxis("Throttle"), 0.0f);
        EXPECT_FALSE(Input::getKey("Jump"));
        EXPECT_FALSE(Input::getKeyDown("Jump"));
    }
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "INPUT: no axis named \"Throttle\"; it reads 0");
    EXPECT_EQ(logLines[1], "INPUT: no key named \"Jump\"; it reads as not pressed");
}

TEST_F(InputTest, MouseAndTouchesThroughTheScriptedBackend) {
    // Both this and the touch set the mouse position before the same frame, and the touch wins.
    // The click uses button 1, so it stays apart from button 0, which the touch presses.
    ScriptedInput::moveMouse({50, 60});
    ScriptedInput::clickMouse(1);
    ScriptedInput::beginTouch(3, {5, 6});
    frame();
    EXPECT_EQ(Input::mousePosition(), (engine::Vector2{5, 6})) << "the touch drives the mouse";
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    // Button numbers outside the range read as not pressed, whereas a touch index outside the
    // range ends the program.
    EXPECT_FALSE(Input::getMouseButton(9));
    EXPECT_FALSE(Input::getMouseButton(-1));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).fingerId, 3);
    EXPECT_EQ(Input::touches().size(), 1u);
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(1));
    EXPECT_TRUE(Input::getMouseButton(0));
    ScriptedInput::endTouch(3, {5, 6});
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    // The ended touch is still listed for this one frame, so index 0 is valid; a frame later it
    // would not be.
    EXPECT_EQ(Input::touch(0).phase, engine::TouchPhase::Ended);
}

TEST_F(InputTest, CursorRequests) {
    EXPECT_TRUE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLock(), engine::CursorLock::Free);
    EXPECT_TRUE(Input::touchesActAsMouse());
    Input::setCursorVisible(false);
    Input::setCursorLock(engine::CursorLock::Locked);
    Input::setTouchesActAsMouse(false);
    // These settings are not per-frame state, so they must survive a frame unchanged.
    frame();
    EXPECT_FALSE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLock(), engine::CursorLock::Locked);
    EXPECT_FALSE(Input::touchesActAsMouse());
}

TEST(InputDeathTest, TouchIndexOutOfRange) {
    // Clears touches other tests may have left, so that index 0 is out of range. EXPECT_DEATH runs
    // the call in a child process and looks for "touchCount" in its error output.
    engine::detail::resetInput();
    EXPECT_DEATH(Input::touch(0), "touchCount");
}
