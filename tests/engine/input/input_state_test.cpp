/*
 * Feeds an InputState by hand, one simulated frame at a time, and checks what it reports for axes,
 * keys, mouse and touches. The tests queue events such as keyEvent or touchBegan, call beginFrame
 * to apply them, then read the result; holdAxis and releaseAxis differ in that they show at once.
 * beginFrame also ends what lasts a single frame, such as keyDown, mouse movement and ended
 * touches. Within a test the state runs on from step to step, so most expected values depend on
 * the frames before them, and adding or moving a beginFrame changes them.
 */
#include "engine/input/detail/input_state.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using engine::KeyCode;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::detail::InputState;

namespace {

constexpr float kStep = 0.1f; // 3 units/s -> 0.3 per frame

// An unknown axis gives no value, which becomes -99 here. That is far from every expected reading,
// so a misspelt name fails the test instead of passing as an axis at rest.
float axis(const InputState& s, const char* name) {
    return s.axis(name).value_or(-99.0f);
}

// Runs `frames` frames and returns the axis after each.
std::vector<float> run(InputState& s, const char* name, int frames) {
    // Nothing is reset here: a second call carries on from the value the first one reached, and
    // events queued before the call count from its first frame.
    std::vector<float> values;
    for (int i = 0; i < frames; ++i) {
        s.beginFrame(kStep);
        values.push_back(axis(s, name));
    }
    return values;
}

void expectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    // A size mismatch leaves this helper before the loop can index past the shorter list; the
    // calling test itself goes on. The tolerance below absorbs the rounding that builds up over
    // repeated steps of 0.3.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "frame " << i;
}

} // namespace

// ---- Keyboard axes ----

TEST(InputAxes, KeysRampAtThreePerSecondBothWays) {
    struct Case {
        const char* axis;
        KeyCode positive, negative;
    };
    const Case cases[] = {
        {"Vertical", KeyCode::W, KeyCode::S},
        {"Vertical", KeyCode::UpArrow, KeyCode::DownArrow},
        {"Horizontal", KeyCode::D, KeyCode::A},
        {"Horizontal", KeyCode::RightArrow, KeyCode::LeftArrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::string(engine::keyName(c.positive)));
        // A new state for each pair, so every ramp starts at 0 and no key of the previous pair is
        // still held.
        InputState s;
        s.keyEvent(c.positive, true);
        // The fourth step would reach 1.2, so it is cut off at 1.0. The raw axis skips the ramp
        // and gives the target straight away.
        expectValues(run(s, c.axis, 5), {0.3f, 0.6f, 0.9f, 1.0f, 1.0f});
        EXPECT_EQ(s.axisRaw(c.axis), 1.0f);
        s.keyEvent(c.positive, false);
        // Falling uses the same rate: 1.0, 0.7, 0.4, 0.1, and then a stop at 0 instead of
        // overshooting to -0.2.
        expectValues(run(s, c.axis, 5), {0.7f, 0.4f, 0.1f, 0.0f, 0.0f});

        s.keyEvent(c.negative, true);
        expectValues(run(s, c.axis, 4), {-0.3f, -0.6f, -0.9f, -1.0f});
        EXPECT_EQ(s.axisRaw(c.axis), -1.0f);
        s.keyEvent(c.negative, false);
        expectValues(run(s, c.axis, 2), {-0.7f, -0.4f});
        // The raw axis drops to 0 with the key, while the smoothed one is still at -0.4 on its way
        // back.
        EXPECT_EQ(s.axisRaw(c.axis), 0.0f);
    }
}

TEST(InputAxes, OppositeKeySnapsToZeroFirst) {
    InputState s;
    s.keyEvent(KeyCode::W, true);
    run(s, "Vertical", 4); // 1.0
    // Both events land in the same frame, so the axis never gets a frame of falling: 1.0 snaps to
    // 0 and then moves one step to -0.3.
    s.keyEvent(KeyCode::W, false);
    s.keyEvent(KeyCode::S, true);
    // Without the snap this frame would read 0.7.
    expectValues(run(s, "Vertical", 2), {-0.3f, -0.6f});

    // Also while falling back: at -0.3 after letting go, pressing forward starts from 0.
    s.keyEvent(KeyCode::S, false);
    // One step of easing back from the -0.6 reached above.
    expectValues(run(s, "Vertical", 1), {-0.3f});
    s.keyEvent(KeyCode::UpArrow, true);
    // From -0.3, a plain step up would only reach 0.0; reading 0.3 shows that the snap came first.
    expectValues(run(s, "Vertical", 1), {0.3f});

    // Both keys of one axis cancel: it eases back to 0, no snap.
    s.keyEvent(KeyCode::DownArrow, true);
    expectValues(run(s, "Vertical", 1), {0.0f});
    EXPECT_EQ(s.axisRaw("Vertical"), 0.0f);
    // The other axis is untouched.
    EXPECT_EQ(s.axis("Horizontal"), 0.0f);
}

TEST(InputAxes, BadFrameTimesDoNotMoveAxes) {
    InputState s;
    s.keyEvent(KeyCode::D, true);
    // D is held throughout, so any step taken from these times would show. Infinity counts as a
    // bad time, not as a very long frame, and a NaN must not get into the stored value, or the
    // axis could not recover in the good frame below.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        s.beginFrame(dt);
        EXPECT_EQ(axis(s, "Horizontal"), 0.0f) << dt;
    }
    // A long frame reaches the target and stops there.
    s.beginFrame(5.0f);
    EXPECT_EQ(axis(s, "Horizontal"), 1.0f);
}

TEST(InputAxes, HeldAxisReadsExactlyUntilReleased) {
    InputState s;
    // A held value is readable without a beginFrame in between. It replaces both the smoothed and
    // the raw value, and it is not limited to -1..1, as the -2.0 below shows.
    EXPECT_TRUE(s.holdAxis("Vertical", 0.5f));
    EXPECT_EQ(s.axis("Vertical"), 0.5f);
    s.keyEvent(KeyCode::S, true);
    expectValues(run(s, "Vertical", 3), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(s.axisRaw("Vertical"), 0.5f);
    EXPECT_TRUE(s.holdAxis("Vertical", -2.0f));
    EXPECT_EQ(s.axis("Vertical"), -2.0f);

    // 0 lets go: the keys, which kept ramping underneath, show again.
    EXPECT_TRUE(s.holdAxis("Vertical", 0.0f));
    // S was down for three frames under the hold, so the ramp stands at 3 * -0.3 = -0.9. No frame
    // runs between letting go and this read.
    EXPECT_NEAR(axis(s, "Vertical"), -0.9f, 1e-5f);

    // Mouse axes fall back to 0 in a frame without movement, so reading 3 after a frame shows that
    // the hold outlasts it. releaseAxis ends it just as holding 0 does.
    EXPECT_TRUE(s.holdAxis("Mouse X", 3.0f));
    s.beginFrame(kStep);
    EXPECT_EQ(s.axis("Mouse X"), 3.0f);
    s.releaseAxis("Mouse X");
    EXPECT_EQ(s.axis("Mouse X"), 0.0f);

    EXPECT_FALSE(s.holdAxis("Throttle", 1.0f));
    EXPECT_FALSE(s.holdAxis("vertical", 1.0f)); // axis names are exact
    // A refused value must leave the axis as it was. The unknown axis reads as no value at all,
    // which keeps it apart from a known axis resting at 0.
    EXPECT_FALSE(s.holdAxis("Horizontal", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(s.axis("Horizontal"), 0.0f);
    EXPECT_EQ(s.axis("Throttle"), std::nullopt);
}

TEST(InputAxes, ControllerDeadZoneAndKeysTogether) {
    struct Case {
        float stick, expected;
    };
    // These results fit a dead zone of 0.2 with the rest stretched to the full range: 0.6 gives
    // (0.6 - 0.2) / 0.8 = 0.5. That way the axis starts from 0 at the edge instead of jumping. A
    // stick value of 3 is limited to 1. There is no ramp: one frame gives the full value.
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {-0.2f, 0.0f}, {0.6f, 0.5f}, {-1.0f, -1.0f}, {3.0f, 1.0f}};
    for (const Case& c : cases) {
        InputState s;
        ASSERT_TRUE(s.setControllerAxis("Horizontal", c.stick));
        s.beginFrame(kStep);
        EXPECT_NEAR(axis(s, "Horizontal"), c.expected, 1e-6f) << c.stick;
    }

    // The one pushed further wins: a half stick beats a key still ramping, then loses to it.
    InputState s;
    s.setControllerAxis("Vertical", 0.6f); // 0.5 after the dead zone
    s.keyEvent(KeyCode::S, true);
    // The key ramps -0.3, -0.6, -0.9 against a steady 0.5. Distance from 0 decides, not sign or
    // sum, so the key takes over in the second frame.
    expectValues(run(s, "Vertical", 3), {0.5f, -0.6f, -0.9f});
    EXPECT_FALSE(s.setControllerAxis("Throttle", 1.0f));
}

// ---- Keys ----

TEST(InputKeys, DownAndUpLastOneFrame) {
    InputState s;
    s.keyEvent(KeyCode::Space, true);
    EXPECT_FALSE(s.key(KeyCode::Space)) << "events wait for the next frame";
    s.beginFrame(kStep);
    EXPECT_TRUE(s.key(KeyCode::Space));
    EXPECT_TRUE(s.keyDown(KeyCode::Space));
    EXPECT_TRUE(s.anyKeyDown());

    // A repeated down for a key already held must not count as a new press, or keyDown would fire
    // again and again while the key is held.
    s.keyEvent(KeyCode::Space, true); // auto-repeat
    s.beginFrame(kStep);
    EXPECT_TRUE(s.key(KeyCode::Space));
    EXPECT_FALSE(s.keyDown(KeyCode::Space));
    EXPECT_FALSE(s.anyKeyDown());
    EXPECT_TRUE(s.anyKey());

    s.keyEvent(KeyCode::Space, false);
    s.beginFrame(kStep);
    EXPECT_FALSE(s.key(KeyCode::Space));
    EXPECT_TRUE(s.keyUp(KeyCode::Space));
    s.beginFrame(kStep);
    EXPECT_FALSE(s.keyUp(KeyCode::Space));
    EXPECT_FALSE(s.anyKey());

    // An up for a key that is not held is no key-up.
    s.keyEvent(KeyCode::Tab, false);
    s.beginFrame(kStep);
    EXPECT_FALSE(s.keyUp(KeyCode::Tab));
    EXPECT_FALSE(s.key(KeyCode::None));
}

TEST(InputKeys, PressIsDownThenUpNextFrame) {
    InputState s;
    s.keyEvent(KeyCode::Escape, true);
    // This release waits one frame longer than an ordinary event, which gives scripted presses a
    // full frame in which key() reads true.
    s.keyEventNextFrame(KeyCode::Escape, false);
    s.beginFrame(kStep);
    EXPECT_TRUE(s.keyDown(KeyCode::Escape));
    EXPECT_TRUE(s.key(KeyCode::Escape));
    EXPECT_FALSE(s.keyUp(KeyCode::Escape));
    s.beginFrame(kStep);
    EXPECT_FALSE(s.keyDown(KeyCode::Escape));
    EXPECT_FALSE(s.key(KeyCode::Escape));
    EXPECT_TRUE(s.keyUp(KeyCode::Escape));
    s.beginFrame(kStep);
    EXPECT_FALSE(s.keyUp(KeyCode::Escape));

    // A real tap quicker than a frame: both edges in one frame, not held.
    s.keyEvent(KeyCode::B, true);
    s.keyEvent(KeyCode::B, false);
    s.beginFrame(kStep);
    EXPECT_TRUE(s.keyDown(KeyCode::B));
    EXPECT_TRUE(s.keyUp(KeyCode::B));
    EXPECT_FALSE(s.key(KeyCode::B));
}

TEST(InputKeys, ReleaseAllLetsGoOfHeldAndPending) {
    InputState s;
    s.keyEvent(KeyCode::W, true);
    s.mouseButton(1, true);
    s.beginFrame(kStep);
    // Shift is only queued when everything is released, so its press must be dropped as well.
    // Mouse buttons are key codes too and are let go with the keys.
    s.keyEvent(KeyCode::LeftShift, true);
    s.releaseAllKeys();
    s.beginFrame(kStep);
    EXPECT_FALSE(s.anyKey());
    EXPECT_TRUE(s.keyUp(KeyCode::W));
    EXPECT_TRUE(s.keyUp(KeyCode::Mouse1));
    // A second frame shows that the dropped press was not merely put off.
    s.beginFrame(kStep);
    EXPECT_FALSE(s.anyKey());
}

// ---- Mouse ----

TEST(InputMouse, PositionMovementAndButtons) {
    InputState s;
    s.mouseMovedTo({400, 300});
    s.beginFrame(kStep);
    EXPECT_EQ(s.mousePosition(), (Vector2{400, 300}));
    // Nothing to move from before the first position: no jump of the camera at start.
    EXPECT_EQ(s.mouseDelta(), (Vector2{0, 0}));

    // Movement is measured from the last frame's position to the newest one: 430 - 400 = 30 and
    // 295 - 300 = -5. The mouse axes are a tenth of that and are not smoothed, so raw and normal
    // values agree.
    s.mouseMovedTo({410, 290});
    s.mouseMovedTo({430, 295});
    s.beginFrame(kStep);
    EXPECT_EQ(s.mouseDelta(), (Vector2{30, -5}));
    EXPECT_NEAR(axis(s, "Mouse X"), 3.0f, 1e-6f);
    EXPECT_NEAR(axis(s, "Mouse Y"), -0.5f, 1e-6f);
    EXPECT_EQ(s.axisRaw("Mouse X"), s.axis("Mouse X"));

    s.beginFrame(kStep);
    EXPECT_EQ(axis(s, "Mouse X"), 0.0f);

    // Locked cursor: movement without a position change.
    s.mouseMovedBy({-7, 2});
    s.beginFrame(kStep);
    EXPECT_EQ(s.mousePosition(), (Vector2{430, 295}));
    EXPECT_NEAR(axis(s, "Mouse X"), -0.7f, 1e-6f);

    s.mouseButton(0, true);
    s.mouseButton(7, true); // no such button: ignored
    s.beginFrame(kStep);
    EXPECT_TRUE(s.key(KeyCode::Mouse0));
    EXPECT_TRUE(s.keyDown(KeyCode::Mouse0));
    EXPECT_FALSE(s.key(KeyCode::Mouse2));
}

// ---- Touches ----

namespace {

// Returns a copy, so a test can keep it across the next beginFrame. EXPECT is used because ASSERT
// needs a void function, hence the empty Touch that avoids indexing an empty list.
Touch only(const InputState& s) {
    EXPECT_EQ(s.touches().size(), 1u);
    return s.touches().empty() ? Touch{} : s.touches()[0];
}

} // namespace

TEST(InputTouches, PhasesFromBeganToEnded) {
    InputState s;
    s.touchBegan(7, {100, 200});
    s.beginFrame(kStep);
    Touch t = only(s);
    EXPECT_EQ(t.fingerId, 7);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, (Vector2{100, 200}));
    EXPECT_EQ(t.deltaPosition, (Vector2{0, 0}));
    EXPECT_EQ(t.tapCount, 1);

    s.beginFrame(kStep);
    EXPECT_EQ(only(s).phase, TouchPhase::Stationary);

    // Two moves in one frame merge into one Moved touch, with the delta taken from the last frame:
    // (120 - 100, 195 - 200) = (20, -5).
    s.touchMoved(7, {110, 190});
    s.touchMoved(7, {120, 195});
    s.beginFrame(kStep);
    t = only(s);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vector2{120, 195}));
    EXPECT_EQ(t.deltaPosition, (Vector2{20, -5}));

    // Lifting carries a position of its own, so the Ended frame can still report movement, here
    // 125 - 120 = 5.
    s.touchEnded(7, {125, 195});
    s.beginFrame(kStep);
    t = only(s);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, (Vector2{5, 0}));

    s.beginFrame(kStep);
    EXPECT_TRUE(s.touches().empty());
}

TEST(InputTouches, SeveralFingersCancelAndQuickTaps) {
    InputState s;
    s.touchBegan(1, {10, 10});
    s.beginFrame(kStep);
    s.touchBegan(2, {500, 10});
    s.touchMoved(99, {0, 0}); // unknown finger: ignored
    s.beginFrame(kStep);
    ASSERT_EQ(s.touches().size(), 2u);
    EXPECT_EQ(s.touches()[0].fingerId, 1);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(s.touches()[1].fingerId, 2);
    EXPECT_EQ(s.touches()[1].phase, TouchPhase::Began);

    // A canceled touch keeps its place in the list for one frame, like an ended one. Once it is
    // gone, finger 2 moves up to index 0, so code must follow fingerId and not the index.
    s.touchCanceled(1);
    s.beginFrame(kStep);
    ASSERT_EQ(s.touches().size(), 2u);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Canceled);
    s.beginFrame(kStep);
    EXPECT_EQ(only(s).fingerId, 2);

    // Down and up between two frames: Began in one frame, Ended in the next, never lost.
    s.touchEnded(2, {500, 10});
    s.touchBegan(3, {50, 50});
    s.touchEnded(3, {52, 50});
    s.beginFrame(kStep);
    ASSERT_EQ(s.touches().size(), 2u);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(s.touches()[1].phase, TouchPhase::Began);
    // The Began frame already shows the position of the lift, since both events arrived before it.
    EXPECT_EQ(s.touches()[1].position, (Vector2{52, 50}));
    s.beginFrame(kStep);
    EXPECT_EQ(only(s).phase, TouchPhase::Ended);
    s.beginFrame(kStep);
    EXPECT_TRUE(s.touches().empty());

    // A finger id may come back as a new touch once the old one ended.
    s.touchBegan(3, {60, 60});
    s.beginFrame(kStep);
    EXPECT_EQ(only(s).phase, TouchPhase::Began);
}

TEST(InputTouches, TapCountsQuickTapsInOnePlace) {
    struct Step {
        const char* name;
        float waitBefore; // seconds of frames before the finger goes down
        Vector2 at;
        // Includes the frame in which the touch began, so 8 frames keep the finger down for 0.8 s.
        int holdFrames; // frames the finger stays down
        int expectedCount;
    };
    // multiTapSeconds 0.5, multiTapPixels 50; frames of 0.1 s.
    const Step steps[] = {
        {"first tap", 0.0f, {100, 100}, 1, 1},     {"second, quick and near", 0.2f, {110, 105}, 1, 2},
        {"third", 0.1f, {100, 100}, 1, 3},         {"too far away", 0.1f, {300, 100}, 1, 1},
        {"near that one", 0.1f, {310, 100}, 1, 2}, {"too late", 1.0f, {310, 100}, 1, 1},
        {"held long", 0.1f, {310, 100}, 8, 2},     {"after a long hold", 0.1f, {310, 100}, 1, 1},
    };
    // One state serves all steps, because each count builds on the tap before it; reordering the
    // steps changes the expected counts. The last step comes only 0.1 s after the lift yet starts
    // again at 1, so the time the finger was down counts too.
    InputState s;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The small margin keeps rounding in the summed frame times from adding an extra frame.
        for (float waited = 0; waited + 1e-4f < step.waitBefore; waited += kStep) s.beginFrame(kStep);
        s.touchBegan(4, step.at);
        s.beginFrame(kStep);
        EXPECT_EQ(only(s).tapCount, step.expectedCount);
        for (int i = 1; i < step.holdFrames; ++i) s.beginFrame(kStep);
        s.touchEnded(4, step.at);
        s.beginFrame(kStep);
        EXPECT_EQ(only(s).tapCount, step.expectedCount) << "kept until Ended";
    }
}

TEST(InputTouches, FirstFingerActsAsMouse) {
    InputState s;
    s.touchBegan(1, {200, 100});
    s.touchBegan(2, {600, 100});
    s.beginFrame(kStep);
    EXPECT_TRUE(s.keyDown(KeyCode::Mouse0));
    EXPECT_EQ(s.mousePosition(), (Vector2{200, 100}));

    s.touchMoved(2, {650, 100}); // second finger: not the mouse
    s.touchMoved(1, {220, 100});
    s.beginFrame(kStep);
    EXPECT_EQ(s.mousePosition(), (Vector2{220, 100}));
    EXPECT_EQ(s.mouseDelta(), (Vector2{20, 0}));
    EXPECT_TRUE(s.key(KeyCode::Mouse0));

    s.touchEnded(1, {220, 100});
    s.beginFrame(kStep);
    EXPECT_TRUE(s.keyUp(KeyCode::Mouse0));

    // A tap quicker than a frame shows the button down in one frame and up in the next.
    s.touchBegan(5, {10, 10});
    s.touchEnded(5, {10, 10});
    s.beginFrame(kStep);
    EXPECT_TRUE(s.keyDown(KeyCode::Mouse0));
    EXPECT_FALSE(s.keyUp(KeyCode::Mouse0));
    s.beginFrame(kStep);
    EXPECT_TRUE(s.keyUp(KeyCode::Mouse0));

    InputState off;
    // Switching this off stops only the mouse imitation; the touch itself is still listed.
    off.setTouchesActAsMouse(false);
    off.touchBegan(1, {200, 100});
    off.beginFrame(kStep);
    EXPECT_FALSE(off.key(KeyCode::Mouse0));
    EXPECT_EQ(off.touches().size(), 1u);
}
