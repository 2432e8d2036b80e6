/*
 * Drives a four-wheeled test car through the physics engine and compares its motion, suspension
 * travel, wheel loads and spin with figures worked out by hand. The tests that simulate a car
 * mostly run in the same order: build the ground, place the car, let the suspension settle, set
 * torque, brake or steering on the wheels, run more time, then read the body and wheels. Wheels 0
 * and 1 are the steered front pair, 2 and 3 the driven rear pair. The default values and the
 * access to fields by name are checked on bare components, without running the engine.
 */
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace physicstest {

class WheelColliderTest : public PhysicsTest {};

TEST_F(WheelColliderTest, DefaultsAreTheDrivingOnes) {
    WheelCollider w;
    EXPECT_EQ(w.radius, 0.5f);
    EXPECT_EQ(w.mass, 20.0f);
    EXPECT_EQ(w.suspensionDistance, 0.3f);
    EXPECT_EQ(w.suspensionSpring.spring, 35000.0f);
    EXPECT_EQ(w.suspensionSpring.damper, 4500.0f);
    EXPECT_EQ(w.suspensionSpring.targetPosition, 0.5f);
    const WheelFrictionCurve f = w.forwardFriction, s = w.sidewaysFriction;
    EXPECT_EQ((std::array{f.extremumSlip, f.extremumValue, f.asymptoteSlip, f.asymptoteValue, f.stiffness}),
              (std::array{0.4f, 1.0f, 0.8f, 0.8f, 1.0f}));
    EXPECT_EQ((std::array{s.extremumSlip, s.extremumValue, s.asymptoteSlip, s.asymptoteValue, s.stiffness}),
              (std::array{0.2f, 1.0f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(w.tractionControl);
    EXPECT_EQ(w.rollingResistance, 0.01f);
    EXPECT_EQ((std::array{w.drive.fullTorqueSpeed, w.drive.maxForwardSpeed, w.drive.maxReverseSpeed}),
              (std::array{0.0f, 0.0f, 0.0f}))
        << "no drive limits unless asked for";
}

TEST_F(WheelColliderTest, CarAtRestSettlesOnItsSuspensionWithoutDrifting) {
    // Both kinds of ground must give the same rest pose, so the expected figures below are shared.
    // The engine is reset at the start of each pass, or the second car would meet the first pass's
    // ground and car.
    for (bool meshGround : {false, true}) {
        SCOPED_TRACE(meshGround ? "on a concave mesh" : "on a box");
        detail::resetEngine();
        if (meshGround) {
            // Two large triangles at y = 0.
            auto mesh = std::make_shared<PhysicsMesh>();
            // Both triangles wind the same way: the cross product of their edges points along +y,
            // towards the car.
            mesh->vertices = {{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}};
            mesh->triangles = {0, 1, 2, 0, 2, 3};
            SceneObject::create("Ground").addComponent<MeshCollider>().sharedMesh = mesh;
        } else {
            ground();
        }
        TestCar c = car({3, 0, -2}, 0.05f); // dropped from 5 cm
        seconds(5);

        // Each spring carries a quarter of the weight: compression = rest point + load / spring.
        const float load = 1200 * 9.81f / 4;
        // The rest point is targetPosition x suspensionDistance = 0.5 x 0.3 = 0.15 m of
        // compression. The load of 2943 N adds 2943 / 35000 = 0.084 m, which leaves about 0.066 m
        // of the 0.3 m travel.
        const float travel = 0.3f - (0.15f + load / 35000.0f);
        // The wheel centre hangs `travel` below its mount and one radius (0.5) above the ground,
        // and the mount sits 0.2 below the body origin: 0.2 + 0.066 + 0.5 = 0.766 m. A change to
        // the fixture's car has to be carried over here.
        const float restHeight = 0.2f + travel + 0.5f; // body origin above the ground
        const Vector3 p = c.root->transform().position();
        EXPECT_NEAR(p.y, restHeight, 0.01f);
        EXPECT_NEAR(p.x, 3.0f, 0.005f);
        EXPECT_NEAR(p.z, -2.0f, 0.005f);
        EXPECT_LT(length(c.body->velocity), 0.01f);
        EXPECT_LT(angle(c.root->transform().rotation(), Quaternion::identity()), 0.2f);
        for (WheelCollider* w : c.wheels) {
            SCOPED_TRACE(w->object().name());
            EXPECT_TRUE(w->isGrounded());
            EXPECT_NEAR(w->travel(), travel, 0.01f);
            EXPECT_NEAR(w->getGroundHit()->force, load, load * 0.05f);
            EXPECT_NEAR(w->rpm(), 0.0f, 0.5f);
        }

        // Another five seconds change nothing: no creep from the tyres.
        const Vector3 before = c.root->transform().position();
        // A slow creep could pass the check against the starting point, so the position is
        // compared again over a second, equally long stretch.
        seconds(5);
        expectNear(c.root->transform().position(), before, 0.002f);
    }
}

TEST_F(WheelColliderTest, FullThrottleOnFlatGroundPasses30KmhInFiveSeconds) {
    ground();
    TestCar c = car();
    seconds(1); // settle
    // 800 N m at a 0.5 m radius is 1600 N per wheel, 3200 N for the pair. On 1200 kg that is about
    // 2.7 m/s^2, so five seconds give well over the 30 km/h asked for, even after losses.
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 800;
    // The suspension rides smoothly under way: a wheel that bounced would show in its load.
    float lowest = 1e9f, highest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        frames(1);
        // The first 60 frames are left out: the sudden torque shifts weight to the rear, and that
        // transient would widen the load range.
        if (frame < 60) continue;
        const auto hit = c.wheels[2]->getGroundHit();
        ASSERT_TRUE(hit) << "rear wheel left the ground at frame " << frame;
        lowest = std::min(lowest, hit->force);
        highest = std::max(highest, hit->force);
    }
    // The band is about 2354 to 4120 N around the static 2943 N. It reaches further up than down
    // because accelerating forwards puts extra load on the rear wheels.
    EXPECT_GT(lowest, 0.8f * 1200 * 9.81f / 4);
    EXPECT_LT(highest, 1.4f * 1200 * 9.81f / 4);
    const float kmh = length(c.body->velocity) * 3.6f;
    EXPECT_GT(kmh, 30.0f);
    // Driven straight ahead: along +z, no yaw, wheels rolling with the car.
    const Vector3 v = c.body->velocity;
    EXPECT_GT(v.z, 0);
    EXPECT_LT(std::fabs(v.x), 0.05f);
    EXPECT_LT(std::fabs(c.root->transform().position().x), 0.05f);
    // Rolling without slip, spin is v / radius in rad/s; x 60 / 2 pi makes it rpm. At 10 m/s that
    // is 20 rad/s, or about 191 rpm.
    const float rollingRpm = v.z / 0.5f * 60 / (2 * kPi);
    EXPECT_NEAR(c.wheels[0]->rpm(), rollingRpm, rollingRpm * 0.02f); // free front wheel rolls
    EXPECT_GT(c.wheels[2]->rpm(), c.wheels[0]->rpm());               // driven wheel slips a little
    EXPECT_LT(c.wheels[2]->getGroundHit()->forwardSlip, 0.4f);       // ... below the grip peak
}

TEST_F(WheelColliderTest, NegativeTorqueDrivesBackwardsAndBrakesStop) {
    ground();
    TestCar c = car();
    seconds(1);
    for (int i : {2, 3}) c.wheels[i]->motorTorque = -800;
    seconds(3);
    EXPECT_LT(c.body->velocity.z, -3.0f);
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 0;
    // The motor torque is cleared first so that the brakes work alone. 3000 N m asks for 6000 N at
    // the rim, about twice the wheel's static load, so the tyre's grip and not the brake sets how
    // fast the car stops.
    for (WheelCollider* w : c.wheels) w->brakeTorque = 3000;
    seconds(3);
    EXPECT_LT(length(c.body->velocity), 0.05f);
    for (WheelCollider* w : c.wheels) EXPECT_NEAR(w->rpm(), 0.0f, 0.5f);
}

TEST_F(WheelColliderTest, SteeringRightTurnsTheCarRight) {
    ground();
    TestCar c = car();
    seconds(1);
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 600;
    for (int i : {0, 1}) c.wheels[i]->steerAngle = 20;
    seconds(4);
    // Left-handed, +y up: turning right about +y takes the heading from +z towards +x.
    const float heading = c.root->transform().eulerAngles().y;
    EXPECT_GT(heading, 20.0f);
    // The upper bound also catches a turn to the left, which would read as, say, 340 degrees if
    // the angle is given as 0 to 360.
    EXPECT_LT(heading, 180.0f);
    EXPECT_GT(c.root->transform().position().x, 1.0f);
    // Still upright.
    const Vector3 up = c.root->transform().up();
    EXPECT_GT(up.y, 0.95f);
}

TEST_F(WheelColliderTest, WorldPoseCarriesTravelSteerAndSpin) {
    ground();
    TestCar c = car();
    seconds(1);
    WheelCollider& w = *c.wheels[0];
    const Transform& t = w.transform();
    Pose pose = w.getWorldPose();
    // The pose hangs `travel` below the mount along the car's own down direction, not the world's,
    // so it stays right when the body leans.
    expectNear(pose.position, t.position() + t.rotation() * Vector3::down() * w.travel(), 1e-4f);
    // Bottom of the wheel touches the ground.
    EXPECT_NEAR(pose.position.y - w.radius, 0.0f, 0.01f);

    w.steerAngle = 30;
    frames(2);
    pose = w.getWorldPose();
    const Vector3 forward = pose.rotation * Vector3::forward();
    const Vector3 carForward = c.root->transform().forward();
    const Vector3 carUp = c.root->transform().up();
    // Spin tips the wheel's forward vector up or down as well, so only its part in the car's floor
    // plane is compared. That part gives the steering angle as long as the wheel has spun less
    // than a quarter turn, which holds for a standing car.
    EXPECT_NEAR(angle(projectOnPlane(forward, carUp), carForward), 30.0f, 0.5f);

    // Rolling forward turns the wheel's front downwards (spin about its right axis).
    w.steerAngle = 0;
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 400;
    seconds(1);
    const float spinRate = w.rpm() * 6; // degrees per second
    EXPECT_GT(spinRate, 0);
    const Quaternion before = w.getWorldPose().rotation;
    // One frame keeps the turn small. Over half a turn or more the cross product below would
    // change sign and report the wrong direction.
    frames(1);
    const Quaternion after = w.getWorldPose().rotation;
    const Vector3 fwdBefore = before * Vector3::forward();
    const Vector3 fwdAfter = after * Vector3::forward();
    // With hardly any turn the cross product would be close to zero and its sign would mean
    // nothing, so the test stops here in that case.
    ASSERT_GT(angle(fwdBefore, fwdAfter), 0.1f);
    // A positive turn about the right axis takes the wheel's front down: rolling forward.
    EXPECT_GT(dot(cross(fwdBefore, fwdAfter), t.right()), 0) << "turns the wrong way";
}

TEST_F(WheelColliderTest, WheelInTheAirIsNotGroundedAndHangsFullyExtended) {
    TestCar c = car({0, 0, 0}, 5.0f);
    // Without gravity the car stays where it is, so any forward speed at the end could only come
    // from the wheel torque, which has no ground to push against.
    c.body->useGravity = false;
    c.wheels[2]->motorTorque = 100;
    frames(6);
    for (WheelCollider* w : c.wheels) {
        EXPECT_FALSE(w->isGrounded());
        EXPECT_FALSE(w->getGroundHit().has_value());
        EXPECT_FLOAT_EQ(w->travel(), 0.3f);
    }
    EXPECT_GT(c.wheels[2]->rpm(), 0.0f); // a free wheel spins up under torque
    EXPECT_NEAR(c.body->velocity.z, 0.0f, 1e-4f);
}

TEST_F(WheelColliderTest, DestroyingAWheelMidDriveIsSafe) {
    ground();
    TestCar c = car();
    for (int i : {2, 3}) c.wheels[i]->motorTorque = 800;
    seconds(1);
    // The wheel goes while it still carries torque, and the next second runs the car on the other
    // three. The pointer c.wheels[3] must not be used after this.
    destroy(c.wheels[3]->object());
    seconds(1);
    // Destroying the root has to take the body and the remaining wheels with it, or the object
    // count below would be higher than one.
    destroy(*c.root);
    seconds(0.5f);
    EXPECT_EQ(Physics::objectCount(), 1); // the ground
}

} // namespace physicstest

namespace physicstest {

// On 8 degrees gravity pulls with 9.81 x sin 8 = 1.37 m/s^2 along the slope, about 410 N per wheel
// or 205 N m at the rim, far below the 2000 N m brake. The unbraked car across the slope is held
// by sideways tyre grip alone.
TEST_F(WheelColliderTest, OnASlopeBrakesHoldAndFreeWheelsRollDown) {
    struct Case {
        const char* name;
        float heading; // degrees: 0 faces uphill, 90 stands across the slope
        float brake;
        bool rolls;
    };
    const Case cases[] = {
        {"braked, facing uphill", 0, 2000, false},
        {"braked, across the slope", 90, 2000, false},
        {"parked across the slope, no brake", 90, 0, false},
        {"free wheels, facing uphill", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        // 8 degrees: the ground rises towards +z.
        SceneObject& slope = SceneObject::create("Slope");
        slope.transform().setRotation(Quaternion::fromEuler(-8, 0, 0));
        // The box is 1 m thick, so moving its centre half a metre down along its own tilted axis
        // brings the top face through the world origin, where the car is placed.
        slope.transform().setPosition(slope.transform().rotation() * Vector3{0, -0.5f, 0});
        slope.addComponent<BoxCollider>().size = {200, 1, 200};
        TestCar t = car({0, 0, 0}, 0.05f);
        // The heading is applied first and the tilt second, so the car turns on the slope's
        // surface and stands flat on it at any heading.
        t.root->transform().setRotation(slope.transform().rotation() * Quaternion::fromEuler(0, c.heading, 0));
        for (WheelCollider* w : t.wheels) w->brakeTorque = c.brake;
        seconds(1);
        // Measured only after a second, so that the settling from the drop does not count as
        // movement. Free wheels would then cover about 10 m in three seconds without losses,
        // against the 1 m asked for.
        const Vector3 start = t.root->transform().position();
        seconds(3);
        const float moved = distance(t.root->transform().position(), start);
        if (c.rolls)
            EXPECT_GT(moved, 1.0f);
        else
            EXPECT_LT(moved, 0.01f);
    }
}

} // namespace physicstest

namespace physicstest {

TEST_F(WheelColliderTest, FieldsAreReachableByTheirNames) {
    WheelCollider w;
    FieldRef f;
    ASSERT_TRUE(findField(w, "motorTorque", f));
    EXPECT_TRUE(f.fromText("250"));
    EXPECT_EQ(w.motorTorque, 250.0f);
    FieldRef spring, value;
    ASSERT_TRUE(findField(w, "suspensionSpring", spring));
    // A field that is itself a struct is reached in two steps, the field and then its child.
    ASSERT_TRUE(spring.child("damper", value));
    EXPECT_EQ(value.toText(), "4500");
    FieldRef curve;
    ASSERT_TRUE(findField(w, "sidewaysFriction", curve));
    ASSERT_TRUE(curve.child("asymptoteValue", value));
    EXPECT_EQ(value.toText(), "0.75");
    // The current speed is found by name like a setting, but writing it must fail.
    ASSERT_TRUE(findField(w, "rpm", f));
    EXPECT_EQ(f.toText(), "0");
    EXPECT_FALSE(f.fromText("100")); // an output, not a setting
    RigidBody b;
    ASSERT_TRUE(findField(b, "isSleeping", f));
    EXPECT_FALSE(f.fromText("true"));
}

} // namespace physicstest

namespace physicstest {

// Moves its object each physics step, speeding up to `speed` in one second.
class Conveyor : public Component {
    ENGINE_COMPONENT(Conveyor)
    Vector3 speed;
    // Seconds since the component began stepping; it sets the ramp, which is full at 1.
    float t = 0;
    void onPhysicsStep() override {
        t += Time::deltaTime();
        transform().translate(speed * (std::min(t, 1.0f) * Time::deltaTime()), Space::World);
    }
};

TEST_F(WheelColliderTest, ParkedCarRidesAlongOnAMovingPlatform) {
    SceneObject& deck = SceneObject::create("Ferry");
    deck.transform().setPosition({0, -0.5f, 0});
    deck.addComponent<BoxCollider>().size = {40, 1, 40};
    deck.addComponent<RigidBody>().isKinematic = true;
    TestCar c = car({0, 0, 0}, 0.05f);
    seconds(1);
    const Vector3 carStart = c.root->transform().position();
    const Vector3 deckStart = deck.transform().position();
    // Added only after the car has settled and both start positions are taken, so the ramp falls
    // wholly inside the measured time. The deck covers about 1 m while speeding up and 2 x 2 = 4 m
    // after that, 5 m in all.
    deck.addComponent<Conveyor>().speed = {2, 0, 0}; // sideways to the car, which stands in neutral
    seconds(3);
    const Vector3 carMoved = c.root->transform().position() - carStart;
    const Vector3 deckMoved = deck.transform().position() - deckStart;
    EXPECT_NEAR(deckMoved.x, 5.0f, 0.05f);
    expectNear(carMoved, deckMoved, 0.05f);
    // The car takes on the deck's speed in world terms, so tyre slip has to be measured against
    // the moving ground. Measured against the world, the tyres would hold the car back.
    EXPECT_NEAR(c.body->velocity.x, 2.0f, 0.02f);
}

} // namespace physicstest
