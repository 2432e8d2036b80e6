/*
 * Checks what one call of runFrame does, and in which order: start callbacks, fixed physics steps,
 * frame callbacks, late callbacks, timed calls and deferred destroys. Tests advance time only
 * through runFrame(seconds) or frames(n), which runs n frames of 1/60 s, so the expected counts
 * follow from arithmetic. Recorder components write each callback to a shared journal as
 * "label.event", and take() returns the journal and empties it, so each check sees only what
 * happened since the last take(). Tests that loop over a table reset the engine for each row, so
 * that no leftover time or component carries over.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;
using ::testing::ElementsAre;

namespace {

using FrameTest = SceneTest;

struct Ticker : Component {
    ENGINE_COMPONENT(Ticker)
    int ticks = 0;
    void Tick() { ++ticks; }
    // Timed calls find their method by the name registered here, so this string has to match the
    // one given to callEvery and cancelCall.
    void operations(OperationVisitor& o) override { o("Tick", &Ticker::Tick); }
};

TEST_F(FrameTest, CallbacksRunInFrameOrderAndCreationOrder) {
    auto& a = SceneObject::create("A").addComponent<Recorder>();
    a.label = "a";
    // onCreate and onEnable run when a component is added, before its fields are set by hand.
    EXPECT_THAT(take(), ElementsAre("r.create", "r.enable"));
    auto& b = SceneObject::create("B").addComponent<Recorder>();
    b.label = "b";
    take();

    detail::runFrame(0.02f); // exactly one physics step
    EXPECT_THAT(take(), ElementsAre("a.start", "b.start", "a.physics", "b.physics", "a.frame", "b.frame", "a.late",
                                    "b.late"));
    detail::runFrame(0.02f);
    // The same frame again without the start entries, as each component starts only once.
    EXPECT_THAT(take(), ElementsAre("a.physics", "b.physics", "a.frame", "b.frame", "a.late", "b.late"));
}

TEST_F(FrameTest, PhysicsCatchesUpInFixedSteps) {
    struct Counter : Component {
        ENGINE_COMPONENT(Counter)
        int steps = 0;
        float seenDelta = 0;
        void onPhysicsStep() override {
            ++steps;
            // Read inside a step, deltaTime() is the fixed 0.02 s. After the frame it is the
            // frame's own 1/60 s again, which the test checks further down.
            seenDelta = Time::deltaTime();
        }
    };
    auto& c = SceneObject::create().addComponent<Counter>();
    frames(60); // one second of 1/60 frames
    // Sixty frames are one second, and 1 / 0.02 gives 50 steps: most frames run one step and some
    // run none.
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.seenDelta, 0.02f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 60.0f, 1e-7f);
    EXPECT_EQ(Time::frameCount(), 60u);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
}

TEST_F(FrameTest, FixedTimeIsWhereTheLatestStepEnded) {
    struct Case {
        float frame;
        int count;
        float fixed; // expected after `count` frames
    };
    const Case cases[] = {
        {0.02f, 3, 0.06f},       // one step per frame: the step ends where the frame does
        {1.0f / 60, 5, 0.08f},   // 0.083 s of frames, four steps: 0.003 s not yet simulated
        {0.05f, 1, 0.04f},       // two steps in one frame, 0.01 s left over
        {0.01f, 1, 0.0f},        // half a step: nothing simulated yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        detail::resetEngine();
        for (int i = 0; i < c.count; ++i) detail::runFrame(c.frame);
        EXPECT_NEAR(Time::fixedTime(), c.fixed, 1e-5f);
        // Fixed time may trail game time by less than one step and may never run ahead. The small
        // negative bound only allows for float rounding.
        EXPECT_GE(Time::time() - Time::fixedTime(), -1e-6f);
        EXPECT_LT(Time::time() - Time::fixedTime(), Time::fixedDeltaTime());
    }
}

TEST_F(FrameTest, TimeScaleSlowsGameTimeButNotUnscaledTime) {
    Time::setTimeScale(0.5f);
    frames(60);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
}

TEST_F(FrameTest, ComponentsCreatedDuringAFrameStartBeforeTheirFirstFrame) {
    struct Spawner : Component {
        ENGINE_COMPONENT(Spawner)
        bool done = false;
        void onFrame() override {
            if (done) return;
            done = true;
            // The label is set after addComponent has returned, so the create and enable entries
            // still carry the default "r", while the start entry a frame later says "late".
            SceneObject::create("Late").addComponent<Recorder>().label = "late";
        }
    };
    SceneObject::create().addComponent<Spawner>();
    detail::runFrame(1.0f / 60.0f);
    // Created inside onFrame: no frame callback in the frame of its creation.
    EXPECT_THAT(take(), ElementsAre("r.create", "r.enable"));
    detail::runFrame(1.0f / 60.0f);
    auto j = take();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "late.start");
}

TEST_F(FrameTest, ActivationDrivesEnableAndDisableAndStartRunsOnce) {
    SceneObject& parent = SceneObject::create("Parent");
    SceneObject& child = SceneObject::create("Child", &parent);
    auto& r = child.addComponent<Recorder>();
    frames(1);
    take();
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag stays set. Only the state it takes from its parent changes, so
    // activating the parent is enough to bring it back.
    EXPECT_TRUE(child.active());
    frames(1);
    EXPECT_THAT(take(), ElementsAre("r.disable"));
    parent.setActive(true);
    frames(1);
    // No "r.start", since that ran in the first frame. There is exactly one physics entry: time
    // piles up while the object is inactive too, so after 0.05 s the second step falls due at 0.04
    // s, in this frame.
    EXPECT_THAT(take(), ElementsAre("r.enable", "r.physics", "r.frame", "r.late"));
    r.setEnabled(false);
    frames(1);
    EXPECT_THAT(take(), ElementsAre("r.disable"));
}

TEST_F(FrameTest, ComponentOnAnInactiveObjectIsCreatedWhenFirstActivated) {
    SceneObject& o = SceneObject::create("Hidden");
    o.setActive(false);
    o.addComponent<Recorder>();
    frames(2);
    EXPECT_TRUE(take().empty());
    o.setActive(true);
    // Create and enable run inside setActive itself, with no frame in between.
    EXPECT_THAT(take(), ElementsAre("r.create", "r.enable"));
}

TEST_F(FrameTest, TimedCallsFireByOperationName) {
    auto& r = SceneObject::create().addComponent<Recorder>();
    r.callAfter("Hit", 0.5f);
    // 29 frames are 0.483 s, just short of the delay. The 30th reaches 0.5 s.
    frames(29);
    EXPECT_EQ(r.hits, 0);
    frames(1); // t = 0.5
    EXPECT_EQ(r.hits, 1);
    frames(60);
    EXPECT_EQ(r.hits, 1);
    EXPECT_FALSE(r.isCallPending("Hit"));

    auto& t = SceneObject::create().addComponent<Ticker>();
    t.callEvery("Tick", 0.1f, 0.25f);
    frames(60); // fires at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(t.ticks, 4);
    t.cancelCall("Tick");
    // Uncancelled, the calls at 1.1, 1.35, 1.6 and 1.85 would have come in this second.
    frames(60);
    EXPECT_EQ(t.ticks, 4);
}

TEST_F(FrameTest, CancellingOrDestroyingEndsThatComponentsCallsOnly) {
    struct Counted : Component {
        // The counter lives outside the component because two of the rows destroy the component
        // before the count is read.
        ENGINE_COMPONENT(Counted)
        int* count = nullptr;
        void Tick() { ++*count; }
        void operations(OperationVisitor& o) override { o("Tick", &Counted::Tick); }
    };
    struct Case {
        const char* name;
        void (*end)(Counted& c);
    };
    const Case cases[] = {
        {"cancelCalls", [](Counted& c) { c.cancelCalls(); }},
        {"the component destroyed at once", [](Counted& c) { destroyNow(c); }},
        {"its object destroyed at the end of the frame", [](Counted& c) { destroy(c.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        int endedTicks = 0;
        int otherTicks = 0;
        auto& ended = SceneObject::create().addComponent<Counted>();
        ended.count = &endedTicks;
        auto& other = SceneObject::create().addComponent<Counted>();
        other.count = &otherTicks;
        ended.callAfter("Tick", 0.1f);
        ended.callEvery("Tick", 0.05f, 0.05f);
        other.callEvery("Tick", 0.05f, 0.05f);
        // Ends the calls before the first frame. Even the deferred destroy takes effect at 1/60 s,
        // ahead of the first call at 0.05 s, so zero ticks is right for every row.
        c.end(ended);
        frames(30);
        EXPECT_EQ(endedTicks, 0);
        // Ten calls fit into half a second. The last falls right on the end, where rounding may
        // push it out, so nine are enough.
        EXPECT_GE(otherTicks, 9) << "every 0.05 s for half a second";
    }
}

TEST_F(FrameTest, ZeroPeriodRepeatsOncePerFrameNotForever) {
    auto& t = SceneObject::create().addComponent<Ticker>();
    // With a period of zero the next call is due again at once, so catching up on every due call
    // within one frame would never finish. One call per frame gives 10 ticks in 10 frames.
    t.callEvery("Tick", 0, 0);
    frames(10);
    EXPECT_EQ(t.ticks, 10);
}

} // namespace
