/*
 * Checks how a RigidBody moves and how it takes orders from game code: forces, velocities,
 * teleports, constraints, mass, sleep, drag and refused values. The tests share one pattern: build
 * a body, run two frames so that a physics step creates it in the world, change something, run on
 * and compare with a hand calculation. Frames last 1/60 s and steps 0.02 s, so six frames hold
 * five steps and a single frame may hold none; tolerances and frame counts rely on this. Tests
 * that loop over cases reset the engine first, so that no body is left from the case before.
 */
#include "physics_fixture.h"

#include <cmath>

namespace physicstest {

class RigidBodyTest : public PhysicsTest {
protected:
    // The collider goes on before the body, and mass stays at its default unless a test sets it.
    // Settings made on the returned body before the next frame are in place when its first step
    // runs.
    static RigidBody& ball(Vector3 at, float radius = 0.5f) {
        SceneObject& o = SceneObject::create("Ball");
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().radius = radius;
        return o.addComponent<RigidBody>();
    }
};

TEST_F(RigidBodyTest, FallsUnderGravityAsSemiImplicitEulerPredicts) {
    RigidBody& b = ball({0, 100, 0});
    seconds(1); // 50 steps of 0.02
    const float h = 0.02f;
    const int n = 50;
    // v_n = n h g; x_n = h^2 g n (n + 1) / 2.
    EXPECT_NEAR(b.velocity.y, -9.81f * h * n, 1e-3f);
    // The fall is 9.81 * 0.0004 * 50 * 51 / 2 = 5.003. The exact parabola gives 4.905, so the
    // tolerance of 0.01 tells the integration schemes apart, and one step too many or too few
    // would fail as well.
    EXPECT_NEAR(b.transform().position().y, 100 - 9.81f * h * h * n * (n + 1) / 2, 1e-2f);
    EXPECT_EQ(Physics::gravity(), (Vector3{0, -9.81f, 0}));
}

TEST_F(RigidBodyTest, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float expected; // m/s after one step for (10, 0, 0) on 2 kg
    };
    // Force and Acceleration act over one step, so they scale with 0.02; Impulse and
    // VelocityChange take effect whole. Force and Impulse are divided by the mass of 2. Expected:
    // 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 2},
                          {ForceMode::Acceleration, 10 * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        detail::resetEngine();
        RigidBody& b = ball({0, 10, 0});
        b.mass = 2;
        b.useGravity = false;
        frames(2); // first step builds it
        b.addForce({10, 0, 0}, c.mode);
        // Read after addForce on purpose: the call only queues the push, and velocity changes when
        // the next step runs.
        const float before = b.velocity.x;
        // Two frames can hold two steps, so a force that was applied again in the second one would
        // show up as double the expected change.
        frames(1);
        frames(1);
        EXPECT_NEAR(b.velocity.x - before, c.expected, 1e-4f);
    }
}

TEST_F(RigidBodyTest, ForceAtPositionAlsoTurns) {
    RigidBody& b = ball({0, 10, 0});
    b.useGravity = false;
    b.angularDrag = 0;
    frames(2);
    // The lever arm is measured from the centre of mass. The linear part must come out as if the
    // push went through the centre, hence the full 10 m/s below.
    b.addForceAtPosition({0, 0, 10}, b.worldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
    frames(2);
    EXPECT_NEAR(b.velocity.z, 10.0f, 1e-3f);
    // r x F = (1,0,0) x (0,0,10) = (0,-10,0): a turn about -y.
    EXPECT_LT(b.angularVelocity.y, -1.0f);
}

TEST_F(RigidBodyTest, GameCodeMovesAndVelocitiesAreFollowed) {
    RigidBody& b = ball({0, 10, 0});
    b.useGravity = false;
    frames(2);
    b.transform().setPosition({5, 20, 5}); // teleport
    b.velocity = {1, 0, 0};
    frames(2);
    const Vector3 p = b.transform().position();
    EXPECT_NEAR(p.y, 20, 1e-4f);
    EXPECT_GT(p.x, 5.0f);
    // Two frames at 1 m/s add only a few centimetres to the teleport, so x stays just above 5.
    EXPECT_LT(p.x, 5.1f);
    EXPECT_NEAR(b.velocity.x, 1.0f, 1e-4f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    ground();
    SceneObject& pusher = SceneObject::create("Pusher");
    pusher.transform().setPosition({-3, 0.5f, 0});
    pusher.addComponent<BoxCollider>();
    RigidBody& k = pusher.addComponent<RigidBody>();
    k.isKinematic = true;
    RigidBody& target = ball({0, 0.5f, 0});
    seconds(0.5f);
    // 120 moves of 0.05 take the pusher from -3 to 3, through the place where the ball rests.
    for (int i = 0; i < 120; ++i) {
        pusher.transform().translate({0.05f, 0, 0}, Space::World);
        frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-4f); // never moved by the world
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);
    EXPECT_GT(target.transform().position().x, 3.2f);
}

TEST_F(RigidBodyTest, ConstraintsFreezeAxes) {
    RigidBody& b = ball({0, 10, 0});
    // Gravity stays on, so the frozen y axis has to hold the ball up, and the large torque below
    // has to leave the rotation untouched. Free motion along x still covers about 2 m in the
    // second.
    b.constraints = FreezePositionY | FreezeRotation;
    frames(2);
    b.velocity = {2, 0, 0};
    b.addTorque({0, 100, 0}, ForceMode::Impulse);
    seconds(1);
    EXPECT_NEAR(b.transform().position().y, 10.0f, 1e-4f);
    EXPECT_GT(b.transform().position().x, 1.5f);
    EXPECT_LT(angle(b.transform().rotation(), Quaternion::identity()), 1e-3f);
}

TEST_F(RigidBodyTest, MassFromDensityUsesTheCollidersVolume) {
    SceneObject& o = SceneObject::create("Crate");
    auto& box = o.addComponent<BoxCollider>();
    box.size = {1, 2, 3};
    SceneObject& child = SceneObject::create("Knob", &o);
    child.transform().setLocalScale({2, 2, 2});
    child.addComponent<SphereCollider>().radius = 0.5f;
    SceneObject::create("Sensor", &o).addComponent<BoxCollider>().isTrigger = true; // no mass
    RigidBody& b = o.addComponent<RigidBody>();
    b.setDensity(10);
    // The box gives 1 * 2 * 3 = 6 and the sphere, scaled to radius 1, gives 4/3 pi. The knob sits
    // inside the box, and the overlap is counted twice: volumes are added, not merged. The mass is
    // about 101.9.
    EXPECT_NEAR(b.mass, 10 * (6 + 4.0f / 3.0f * kPi), 1e-3f);
    b.setDensity(-1); // refused, mass kept
    EXPECT_NEAR(b.mass, 10 * (6 + 4.0f / 3.0f * kPi), 1e-3f);
}

TEST_F(RigidBodyTest, DestroyedAndDeactivatedObjectsLeaveTheWorld) {
    ground();
    RigidBody& b = ball({0, 3, 0});
    frames(2);
    // The count includes the ground, which has a collider but no body. Each change below needs a
    // step before the count follows it.
    EXPECT_EQ(Physics::objectCount(), 2);
    b.object().setActive(false);
    frames(2);
    EXPECT_EQ(Physics::objectCount(), 1);
    b.object().setActive(true);
    frames(2);
    EXPECT_EQ(Physics::objectCount(), 2);
    destroy(b.object());
    frames(2);
    EXPECT_EQ(Physics::objectCount(), 1);
}

TEST_F(RigidBodyTest, RestingBodySleepsAndWakesWhenPushed) {
    ground();
    RigidBody& b = ball({0, 0.5f, 0});
    // Long enough at rest for the ball to fall asleep; the push must then both wake it and take
    // effect.
    seconds(4);
    EXPECT_TRUE(b.isSleeping());
    b.addForce({0, 0, 5}, ForceMode::VelocityChange);
    frames(2);
    EXPECT_FALSE(b.isSleeping());
    EXPECT_GT(b.velocity.z, 1.0f);
}

TEST_F(RigidBodyTest, CentreOfMassShiftsWhereTheBodyTurns) {
    SceneObject& o = SceneObject::create("Bar");
    o.transform().setPosition({0, 10, 0});
    o.addComponent<BoxCollider>().size = {4, 0.2f, 0.2f};
    RigidBody& b = o.addComponent<RigidBody>();
    b.useGravity = false;
    b.angularDrag = 0;
    // The origin is now 1 away from the point the bar turns about, so it moves on a circle of
    // radius 1 around (1, 10, 0).
    b.centerOfMass = {1, 0, 0};
    frames(2);
    b.angularVelocity = {0, 90, 0};
    seconds(1);
    // The centre of mass stays put while the origin swings around it.
    expectNear(b.worldCenterOfMass(), {1, 10, 0}, 0.01f);
    EXPECT_GT(distance(o.transform().position(), {0, 10, 0}), 0.5f);
}

} // namespace physicstest

namespace physicstest {

TEST_F(RigidBodyTest, NonFiniteValuesFromGameCodeAreRefusedWithOneLine) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    ground();
    RigidBody& b = ball({0, 0.5f, 0});
    TestCar c = car({5, 0, 0});
    seconds(1);
    // The ball gets three bad values, velocity and force here and mass a second later, but may log
    // only one line. The wheel is a separate component and logs its own.
    b.velocity = {NAN, 0, 0};
    b.addForce({0, INFINITY, 0});
    c.wheels[2]->motorTorque = NAN;
    seconds(1);
    b.mass = NAN;
    seconds(0.5f);
    setLogSink({});
    for (RigidBody* body : {&b, c.body}) {
        // A NaN that got into one step would spread to the pose and stay there, so finite
        // positions at the end show that it was stopped on the way in. The car body is checked
        // because the bad torque enters through its wheel.
        const Vector3 p = body->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_TRUE(std::isfinite(body->velocity.x));
    }
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.01f); // still resting on the ground
    // The bad torque is replaced in the component itself, not just skipped for the step.
    EXPECT_EQ(c.wheels[2]->motorTorque, 0.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("PHYSICS: RigidBody on Ball was given a non-finite value"), std::string::npos);
    EXPECT_NE(lines[1].find("PHYSICS: WheelCollider on RL was given a non-finite value"), std::string::npos);
}

} // namespace physicstest

namespace physicstest {

TEST_F(RigidBodyTest, ContinuousDetectionStopsWhatDiscreteStepsTunnelThrough) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        const bool continuous = mode == CollisionDetectionMode::Continuous;
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        detail::resetEngine();
        SceneObject& wall = SceneObject::create("Wall");
        wall.transform().setPosition({0, 5, 0});
        wall.addComponent<BoxCollider>().size = {10, 10, 0.1f};
        RigidBody& b = ball({0, 5, -3}, 0.1f);
        b.useGravity = false;
        b.collisionDetectionMode = mode;
        frames(2);
        // The first step takes the ball from z = -3 to z = 1, clear of the wall on both sides, so
        // a test of the end poses alone finds no contact. After 0.2 s, or ten steps, the discrete
        // ball is near z = 37.
        b.velocity = {0, 0, 200}; // 4 m per step through a 10 cm wall
        seconds(0.2f);
        const float z = b.transform().position().z;
        if (continuous)
            EXPECT_LT(z, 0.0f);
        else
            EXPECT_GT(z, 5.0f);
    }
}

} // namespace physicstest

namespace physicstest {

// Quadratic drag has 1/v growing by (airDrag / mass) per second of flight; the world's step keeps
// to that exactly, so a light body in thick air slows down and never turns round.
TEST_F(RigidBodyTest, AirDragSlowsWithTheSquareOfSpeedAlongTheMotion) {
    struct Case {
        const char* name;
        float mass, airDrag;
        Vector3 velocity;
    };
    // The feather is the hard case: at 50 m/s its drag is 5 * 50 * 50 / 0.01 = 1250000 m/s2, and
    // one plain step of 0.02 s would change its velocity by 25000 m/s and throw it backwards.
    const Case cases[] = {
        {"car at motorway speed", 1300, 0.32f, {0, 0, 36}},
        {"diagonal, keeps its direction", 2, 0.05f, {3, -4, 12}},
        {"feather in thick air", 0.01f, 5, {0, 0, 50}},
        {"no drag", 2, 0, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        RigidBody& b = ball({0, 10, 0});
        b.mass = c.mass;
        b.airDrag = c.airDrag;
        b.useGravity = false;
        // Frames as long as a step make the number of frames equal the number of steps, which the
        // formula below needs. The velocity is set after this one, so exactly 100 steps slow the
        // body.
        detail::runFrame(0.02f); // the first step builds the body
        b.velocity = c.velocity;
        const int steps = 100;
        for (int i = 0; i < steps; ++i) detail::runFrame(0.02f);
        const float v0 = length(c.velocity);
        // For the diagonal case, v0 = 13 and the drag term is 0.05 / 2 * 2 s = 0.05, so the speed
        // ends at 1 / (0.0769 + 0.05) = 7.88 m/s.
        const float expected = 1.0f / (1.0f / v0 + c.airDrag / c.mass * steps * 0.02f);
        EXPECT_NEAR(length(b.velocity), expected, expected * 1e-3f);
        EXPECT_GT(dot(normalized(b.velocity), normalized(c.velocity)), 0.99999f);
    }
}

TEST_F(RigidBodyTest, AirDragSparesKinematicBodiesAndANegativeValueIsRefusedOnce) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    RigidBody& carried = ball({0, 10, 0});
    carried.isKinematic = true;
    carried.airDrag = 10;
    RigidBody& odd = ball({5, 10, 0});
    odd.useGravity = false;
    odd.airDrag = -1;
    detail::runFrame(0.02f);
    odd.velocity = {0, 0, 10};
    const Vector3 start = carried.transform().position();
    for (int i = 0; i < 50; ++i) {
        // 50 moves of 0.2 add up to 10. Drag acting on the kinematic body would make it lag behind
        // the Transform.
        carried.transform().setPosition(start + Vector3{0, 0, 0.2f * static_cast<float>(i + 1)});
        detail::runFrame(0.02f);
    }
    setLogSink({});
    EXPECT_NEAR(carried.transform().position().z, start.z + 10, 1e-3f) << "moved by its Transform only";
    EXPECT_NEAR(odd.velocity.z, 10.0f, 1e-3f) << "a negative drag must not speed the body up";
    // The refused value is overwritten with 0, so the later frames find nothing to report and the
    // log keeps its single line.
    EXPECT_EQ(odd.airDrag, 0.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("PHYSICS: RigidBody on Ball has airDrag < 0; using 0"), std::string::npos);
}

} // namespace physicstest
