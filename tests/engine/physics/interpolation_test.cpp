// Drawn poses of interpolating bodies: smooth every frame, never fed back into the simulation,
// and never mistaken for (or hiding) a move by game code.
#include "physics_fixture.h"

#include <cmath>

namespace physicstest {

// Counts the physics steps run so far (onPhysicsStep comes once before each).
class StepCounter : public Component {
    ENGINE_COMPONENT(StepCounter)
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

class InterpolationTest : public PhysicsTest {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr float kFrame = 1.0f / 60.0f;

    static RigidBody& ball(Vector3 at, RigidBodyInterpolation mode) {
        SceneObject& o = SceneObject::create("Ball");
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().radius = 0.5f;
        auto& b = o.addComponent<RigidBody>();
        b.interpolation = mode;
        return b;
    }
};

TEST_F(InterpolationTest, FallingBodyMovesEveryFrameBetweenItsLastTwoStepsOrStepsAsBefore) {
    // Semi-implicit Euler from rest at 100: height after n steps.
    auto simulated = [](int n) { return 100.0f - 9.81f * kStep * kStep * n * (n + 1) / 2.0f; };
    struct Case {
        RigidBodyInterpolation mode;
        bool smooth;
    };
    for (Case c : {Case{RigidBodyInterpolation::None, false}, Case{RigidBodyInterpolation::Interpolate, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        detail::resetEngine();
        RigidBody& b = ball({0, 100, 0}, c.mode);
        auto& counter = b.object().addComponent<StepCounter>();
        frames(2); // the first step builds the body and moves it
        int stillFrames = 0;
        float last = b.transform().position().y;
        for (int frame = 0; frame < 60; ++frame) {
            frames(1);
            const int n = counter.steps;
            const float y = b.transform().position().y;
            if (y == last) ++stillFrames;
            last = y;
            if (c.smooth) {
                // Between the pose the last step started from and the one it ended at.
                EXPECT_LE(y, simulated(n - 1) + 1e-3f) << "frame " << frame;
                EXPECT_GE(y, simulated(n) - 1e-3f) << "frame " << frame;
            } else {
                EXPECT_NEAR(y, simulated(n), 1e-3f) << "frame " << frame;
            }
        }
        if (c.smooth)
            EXPECT_EQ(stillFrames, 0);
        else
            EXPECT_EQ(stillFrames, 10); // one frame in six runs no step
    }
}

TEST_F(InterpolationTest, ExtrapolatedBodyRunsAheadOfItsLastStepByThatStepsMotion) {
    RigidBody& b = ball({0, 10, 0}, RigidBodyInterpolation::Extrapolate);
    b.useGravity = false;
    b.velocity = {6, 0, 0};
    auto& counter = b.object().addComponent<StepCounter>();
    frames(2);
    float last = b.transform().position().x;
    for (int frame = 0; frame < 30; ++frame) {
        frames(1);
        const float x = b.transform().position().x;
        const float simulated = 6 * kStep * counter.steps;
        EXPECT_GE(x, simulated - 1e-4f);
        EXPECT_LE(x, simulated + 6 * kStep + 1e-4f);
        EXPECT_GT(x, last);
        last = x;
    }
}

// The drawn pose is for the eye only: a driven car on its wheels follows exactly the same
// simulated path with and without interpolation.
TEST_F(InterpolationTest, DrawnPoseNeverReachesTheSimulation) {
    auto drive = [&](RigidBodyInterpolation mode) {
        detail::resetEngine();
        ground();
        TestCar c = car({0, 0, 0}, 0.05f);
        c.body->interpolation = mode;
        frames(30);
        for (int i : {2, 3}) c.wheels[i]->motorTorque = 600;
        for (int i : {0, 1}) c.wheels[i]->steerAngle = 15;
        frames(150);
        return std::pair{c.body->velocity, c.body->angularVelocity};
    };
    const auto plain = drive(RigidBodyInterpolation::None);
    const auto smooth = drive(RigidBodyInterpolation::Interpolate);
    EXPECT_GT(length(plain.first), 3.0f);
    EXPECT_EQ(plain.first, smooth.first);
    EXPECT_EQ(plain.second, smooth.second);
}

TEST_F(InterpolationTest, WheelsStayOnTheDrawnBodyAndMoveEveryFrame) {
    ground();
    TestCar c = car({0, 0, 0}, 0.05f);
    c.body->interpolation = RigidBodyInterpolation::Interpolate;
    frames(30);
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 800;
    frames(60);
    const Vector3 anchor{-0.8f, -0.2f, 1.4f}; // front left, body space
    Vector3 last = c.wheels[0]->getWorldPose().position;
    auto spinOnBody = [&] { return inverse(c.root->transform().rotation()) * c.wheels[0]->getWorldPose().rotation; };
    Quaternion lastSpin = spinOnBody();
    for (int frame = 0; frame < 30; ++frame) {
        frames(1);
        const Pose pose = c.wheels[0]->getWorldPose();
        // The wheel turns on the body every frame too, not only in frames with a step.
        EXPECT_GT(angle(lastSpin, spinOnBody()), 1.0f) << "frame " << frame;
        lastSpin = spinOnBody();
        const Vector3 local = c.root->transform().pointToLocal(pose.position);
        // On the suspension axis below its anchor, within the travel.
        EXPECT_NEAR(local.x, anchor.x, 1e-3f);
        EXPECT_NEAR(local.z, anchor.z, 1e-3f);
        EXPECT_LE(local.y, anchor.y + 1e-3f);
        EXPECT_GE(local.y, anchor.y - c.wheels[0]->suspensionDistance - 1e-3f);
        EXPECT_GT(length(pose.position - last), 1e-3f) << "frame " << frame;
        last = pose.position;
    }
}

// Game code moves the body between frames at every phase of the step rhythm (frames with and
// without a step next): the body goes there, and is never drawn back towards the old place.
TEST_F(InterpolationTest, TeleportByGameCodeTakesEffectWithoutBlending) {
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE(phase);
        detail::resetEngine();
        RigidBody& b = ball({0, 10, 0}, RigidBodyInterpolation::Interpolate);
        b.useGravity = false;
        b.velocity = {6, 0, 0};
        frames(10 + phase);
        const Vector3 target{-40, 50, 20};
        b.transform().setPosition(target);
        for (int frame = 0; frame < 6; ++frame) {
            frames(1);
            const Vector3 p = b.transform().position();
            EXPECT_EQ(p.y, target.y);
            EXPECT_EQ(p.z, target.z);
            // At most the motion since the teleport, plus one step of lag.
            EXPECT_GE(p.x, target.x - 1e-4f) << "frame " << frame;
            EXPECT_LE(p.x, target.x + 6 * kFrame * (frame + 1) + 1e-4f) << "frame " << frame;
        }
        // Where it is drawn is where it is simulated (give or take the step the drawing lags).
        auto hit = Physics::raycast(b.transform().position() + Vector3{0, 5, 0}, Vector3::down(), 10);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->rigidbody.get(), &b);
        EXPECT_NEAR(b.velocity.x, 6, 1e-4f);
    }
}

// A callback of the step itself (here: a trigger that sends the ball back) moves the body after
// the world wrote it and before the frame draws it.
class SendBack : public Component {
    ENGINE_COMPONENT(SendBack)
    void onTriggerEnter(Collider& other) override {
        if (RigidBody* body = other.attachedRigidbody()) body->transform().setPosition({0, 10, 0});
    }
};

TEST_F(InterpolationTest, TeleportFromAStepCallbackIsNotDrawnOver) {
    RigidBody& b = ball({0, 10, 0}, RigidBodyInterpolation::Interpolate);
    b.useGravity = false;
    b.velocity = {6, 0, 0};
    SceneObject& gate = SceneObject::create("Gate");
    gate.transform().setPosition({3, 10, 0});
    auto& box = gate.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.2f, 5, 5};
    gate.addComponent<SendBack>();
    float furthest = 0;
    bool sentBack = false;
    for (int frame = 0; frame < 40; ++frame) {
        frames(1);
        const float x = b.transform().position().x;
        if (x < furthest - 1.0f) sentBack = true;
        if (sentBack) EXPECT_LT(x, 1.5f) << "frame " << frame; // drawn near the start, not blended from the gate
        furthest = std::max(furthest, x);
    }
    EXPECT_TRUE(sentBack);
}

// Kinematic bodies show what game code sets; the world carries the body there all the same.
class Slider : public Component {
    ENGINE_COMPONENT(Slider)
    float x = 0;
    void onFrame() override {
        x += 3 * kFrame;
        transform().setPosition({x, 0, 0});
    }
    static constexpr float kFrame = 1.0f / 60.0f;
};

TEST_F(InterpolationTest, KinematicInterpolatedBodyFollowsGameCode) {
    SceneObject& platform = SceneObject::create("Platform");
    platform.addComponent<BoxCollider>().size = {2, 0.2f, 2};
    auto& body = platform.addComponent<RigidBody>();
    body.isKinematic = true;
    body.interpolation = RigidBodyInterpolation::Interpolate;
    auto& slider = platform.addComponent<Slider>();
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        // afterPhysics runs before onFrame: check the pose game code set survives a whole frame.
        EXPECT_EQ(platform.transform().position(), (Vector3{slider.x, 0, 0})) << "frame " << frame;
    }
    // 4.5 m along by now: a ray at the new place hits it, one at the start misses.
    auto at = [](float x) { return Physics::raycast({x, 5, 0}, Vector3::down(), 10); };
    ASSERT_TRUE(at(slider.x - 0.2f).has_value());
    EXPECT_EQ(at(slider.x - 0.2f)->rigidbody.get(), &body);
    EXPECT_FALSE(at(0).has_value());
}

} // namespace physicstest
