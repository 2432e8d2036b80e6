/*
 * Checks on which frame a waiting routine resumes and what ends it early. Routines are coroutine
 * members of a component: a test starts one with startRoutine, which runs it to its first wait,
 * then advances the engine with frames(). The routines record frame numbers or set a flag, which
 * the test then compares.
 */
#include <gtest/gtest.h>

#include "scene_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

using RoutineTest = SceneTest;

// Records the frame on which each step of a routine ran.
struct Waiter : Component {
    ENGINE_COMPONENT(Waiter)
    std::vector<uint64_t> marks;
    // Polled by UntilFlag's predicate; a test sets it between two frames.
    bool flag = false;
    // The first mark is made inside startRoutine, before a frame has run, hence the 0 in the
    // expected list.
    Routine NextFrames() {
        marks.push_back(Time::frameCount());
        co_await nextFrame();
        marks.push_back(Time::frameCount());
        co_await nextFrame();
        marks.push_back(Time::frameCount());
    }
    Routine HalfSecond() {
        co_await seconds(0.5f);
        marks.push_back(Time::frameCount());
    }
    Routine UntilFlag() {
        // The predicate captures this, so it must not be called once the component is gone.
        co_await until([this] { return flag; });
        marks.push_back(Time::frameCount());
    }
    Routine EndOfFrames() {
        co_await endOfFrame();
        marks.push_back(Time::frameCount());
        co_await endOfFrame();
        marks.push_back(Time::frameCount());
    }
    // Never finishes by itself. It leaves one mark at the start and one per frame, so the number
    // of marks shows how long it ran.
    Routine Forever() {
        for (;;) {
            marks.push_back(Time::frameCount());
            co_await nextFrame();
        }
    }
};

TEST_F(RoutineTest, WaitsLandOnTheRightFrames) {
    struct Case {
        const char* name;
        // A member pointer, since each case starts its routine on a new Waiter.
        Routine (Waiter::*routine)();
        std::vector<uint64_t> expected;
    };
    // Started between frames 0 and 1, as a scene builder or the console would; frames are 1/60 s.
    const Case cases[] = {
        {"next frame twice", &Waiter::NextFrames, {0, 1, 2}},
        {"half a second", &Waiter::HalfSecond, {30}},
        {"end of frame, in the same frame then the next", &Waiter::EndOfFrames, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the frame count back to 0; otherwise the second case would start at frame 40 and
        // its mark would not be 30.
        detail::resetEngine();
        auto& w = SceneObject::create().addComponent<Waiter>();
        w.startRoutine((w.*c.routine)());
        frames(40);
        EXPECT_EQ(w.marks, c.expected);
    }
}

TEST_F(RoutineTest, UntilResumesInTheFrameThePredicateHolds) {
    auto& w = SceneObject::create().addComponent<Waiter>();
    w.startRoutine(w.UntilFlag());
    frames(5);
    EXPECT_TRUE(w.marks.empty());
    w.flag = true;
    frames(1);
    // Five frames have passed, so the flag is first seen in frame 6, and the routine resumes in
    // that same frame.
    EXPECT_EQ(w.marks, std::vector<uint64_t>{6});
}

TEST_F(RoutineTest, RealSecondsFollowTheWallClockNotGameTime) {
    double now = 0;
    // The clock captures a local by reference, so it is replaced at the end, before now goes out
    // of scope.
    detail::setRealtimeSource([&] { return now; });
    struct RealWaiter : Component {
        ENGINE_COMPONENT(RealWaiter)
        bool done = false;
        Routine Wait() {
            co_await realSeconds(1.0f);
            done = true;
        }
    };
    auto& w = SceneObject::create().addComponent<RealWaiter>();
    Time::setTimeScale(0);
    w.startRoutine(w.Wait());
    // At 1/60 s each, these frames would add up to 2 s, more than the wait, yet the clock still
    // reads 0.
    frames(120);
    EXPECT_FALSE(w.done);
    now = 1.5;
    frames(1);
    EXPECT_TRUE(w.done);
    detail::setRealtimeSource([] { return 0.0; });
}

TEST_F(RoutineTest, StopDestroyAndDeactivateEndARoutine) {
    auto& a = SceneObject::create("A").addComponent<Waiter>();
    RoutineHandle h = a.startRoutine(a.Forever());
    frames(3);
    a.stopRoutine(h);
    EXPECT_FALSE(a.isRoutineRunning(h));
    frames(3);
    // One mark from the start and three from the frames before the stop; the three frames after it
    // add none.
    EXPECT_EQ(a.marks.size(), 4u);

    SceneObject& bObj = SceneObject::create("B");
    auto& b = bObj.addComponent<Waiter>();
    b.startRoutine(b.Forever());
    frames(2);
    destroy(bObj);
    frames(2); // must not resume a routine whose component is gone

    auto& c = SceneObject::create("C").addComponent<Waiter>();
    RoutineHandle hc = c.startRoutine(c.Forever());
    frames(2);
    c.object().setActive(false);
    EXPECT_FALSE(c.isRoutineRunning(hc));
    // Counted after deactivation, so the comparison shows that activating the object again does
    // not revive the routine.
    const size_t before = c.marks.size();
    c.object().setActive(true);
    frames(3);
    EXPECT_EQ(c.marks.size(), before);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectEndsCleanly) {
    struct SelfDestruct : Component {
        ENGINE_COMPONENT(SelfDestruct)
        Routine Run() {
            co_await nextFrame();
            // The object is destroyed while its own routine is running, so the body still has to
            // reach the next wait, where it ends.
            destroy(object());
            co_await nextFrame();
            ADD_FAILURE() << "resumed after its object was destroyed";
        }
    };
    auto& s = SceneObject::create("S").addComponent<SelfDestruct>();
    s.startRoutine(s.Run());
    frames(5);
    EXPECT_EQ(findObject("S"), nullptr);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    SceneObject& o = SceneObject::create();
    auto& w = o.addComponent<Waiter>();
    o.setActive(false);
    engine::setLogSink([](LogLevel, std::string_view) {});
    // A refused start is reported by a handle that tests false.
    EXPECT_FALSE(w.startRoutine(w.Forever()));
    engine::setLogSink({});
}

} // namespace
