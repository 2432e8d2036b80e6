#include "driving/smart_camera_controller.h"

#include <cmath>

#include "driving_fixture.h"

namespace {

using driving::SmartCameraController;
using driving::SmartCarController;
using drivingtest::DrivingTest;
using drivingtest::expectNear;
using drivingtest::expectSameRotation;
using engine::Quaternion;
using engine::SceneObject;
using engine::ScriptedInput;
using engine::Vector3;

constexpr float kStep = 0.02f; // frames of exactly one physics step

// A rig at the origin and, when asked, a car tagged "Player" whose body the physics world never
// moves (disabled), so the car stands where a case puts it and reverses when its velocity says so.
class SmartCameraControllerTest : public DrivingTest {
protected:
    SmartCameraController& makeRig() {
        SceneObject& rigObject = SceneObject::create("CameraRig");
        rig = &rigObject.addComponent<SmartCameraController>();
        return *rig;
    }
    SceneObject& makeCar(Vector3 position, float yaw) {
        car = &SceneObject::create("Car");
        car->setTag("Player");
        car->transform().setPosition(position);
        car->transform().setRotation(Quaternion::fromEuler(0, yaw, 0));
        body = &car->addComponent<engine::RigidBody>();
        body->setEnabled(false);
        controller = &car->addComponent<SmartCarController>();
        return *car;
    }
    engine::Transform& rigTransform() const { return rig->transform(); }

    SmartCameraController* rig = nullptr;
    SceneObject* car = nullptr;
    engine::RigidBody* body = nullptr;
    SmartCarController* controller = nullptr;
};

TEST_F(SmartCameraControllerTest, ClosesTheRatesShareOfTheGapEachPhysicsStep) {
    struct Case {
        const char* name;
        float positionRate, rotationRate;
        int steps;
    };
    const Case cases[] = {
        {"defaults: 1.6 % per 0.02 s step", 0.8f, 0.8f, 1},
        {"defaults, ten steps", 0.8f, 0.8f, 10},
        {"faster position than rotation", 6.0f, 2.0f, 25},
        {"a rate past one step's worth is clamped: there at once", 100.0f, 100.0f, 1},
    };
    const Vector3 carAt{10, 2, -4};
    const Quaternion carTurn = Quaternion::fromEuler(0, 90, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeRig();
        rig->PositionLerpTime = c.positionRate;
        rig->RotationLerpTime = c.rotationRate;
        makeCar(carAt, 90);
        frames(1, kStep); // the rig finds the car in its first frame, after that frame's step
        const Vector3 from = rigTransform().position();
        const Quaternion fromTurn = rigTransform().rotation();
        frames(c.steps, kStep);

        // n steps of factor f leave (1 - f)^n of the gap.
        const float kept = std::pow(1 - std::min(1.0f, kStep * c.positionRate), static_cast<float>(c.steps));
        expectNear(rigTransform().position(), carAt + (from - carAt) * kept, 1e-4f);
        Quaternion expected = fromTurn;
        for (int i = 0; i < c.steps; ++i) expected = engine::nlerp(expected, carTurn, kStep * c.rotationRate);
        expectSameRotation(rigTransform().rotation(), expected);
        TearDown();
    }
}

TEST_F(SmartCameraControllerTest, MovesEveryFrameBetweenStepsAsTheCarDoes) {
    // At 60 frames a second one frame in six has no physics step; a rig drawn only at steps would
    // stand still in it while the car (interpolated) moves on: a visible judder at speed.
    makeRig().PositionLerpTime = 6;
    makeCar({0, 0, 5}, 0);
    frames(2);
    float last = rigTransform().position().z;
    for (int i = 0; i < 60; ++i) {
        car->transform().translate({0, 0, 30.0f / 60}, engine::Space::World); // 30 m/s, smoothly
        frames(1);
        const float z = rigTransform().position().z;
        EXPECT_GT(z, last + 0.05f) << "frame " << i;
        EXPECT_LT(z, car->transform().position().z);
        last = z;
    }
}

TEST_F(SmartCameraControllerTest, BackwardViewIsTheChaseViewTurnedHalfAboutItsUpWhileBOrReversing) {
    struct Case {
        const char* name;
        float yaw;
        bool holdB;
        Vector3 velocity; // world, of the car's body
    };
    const Case cases[] = {
        {"B held, heading +z", 0, true, {}},
        {"B held, heading east", 90, true, {}},
        {"B held, heading south-west", -135, true, {}},
        {"reversing, heading east", 90, false, {-3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeRig();
        rig->PositionLerpTime = rig->RotationLerpTime = 50; // settled after one step
        makeCar({3, 0, 7}, c.yaw);
        body->velocity = c.velocity;
        frames(2, kStep);
        if (c.holdB) ScriptedInput::key("B", true);
        frames(3, kStep);
        EXPECT_TRUE(rig->IsReversed);
        const engine::Transform& carT = car->transform();
        expectNear(rigTransform().forward(), -carT.forward(), 1e-4f);
        expectNear(rigTransform().up(), carT.up(), 1e-4f);
        expectNear(rigTransform().position(), carT.position(), 1e-4f);

        // Letting go returns at once to the forward chase view, which went on easing underneath.
        if (c.holdB) ScriptedInput::key("B", false);
        body->velocity = {};
        frames(1, kStep);
        frames(1, kStep);
        EXPECT_FALSE(rig->IsReversed);
        expectSameRotation(rigTransform().rotation(), carT.rotation());
        TearDown();
    }
}

TEST_F(SmartCameraControllerTest, BackwardViewOnASlopeLooksDownTheRoadBehind) {
    makeRig();
    rig->PositionLerpTime = rig->RotationLerpTime = 50;
    makeCar({0, 0, 0}, 30);
    car->transform().setRotation(Quaternion::fromEuler(-10, 30, 0)); // nose up a ramp
    frames(2, kStep);
    ScriptedInput::key("B", true);
    frames(3, kStep);
    // Behind a car climbing a ramp the road falls away: the view looks down, not into the sky.
    EXPECT_LT(rigTransform().forward().y, -0.1f);
    expectNear(rigTransform().forward(), -car->transform().forward(), 1e-4f);
}

TEST_F(SmartCameraControllerTest, WaitsForACarSpawnedLaterAndTakesItsController) {
    makeRig();
    rigTransform().setPosition({1, 1, 1});
    frames(30);
    EXPECT_FALSE(rig->Car);
    EXPECT_FALSE(rig->IsReversed);
    expectNear(rigTransform().position(), {1, 1, 1}, 0);

    makeCar({0, 0, 20}, 0);
    frames(2);
    EXPECT_EQ(rig->Car.get(), &car->transform());
    EXPECT_EQ(rig->controller.get(), controller);
    frames(60);
    EXPECT_GT(rigTransform().position().z, 1.5f) << "following the car now";
}

TEST_F(SmartCameraControllerTest, ARigMovedByOtherCodeEasesOnFromWhereItWasPut) {
    makeRig();
    makeCar({0, 0, 10}, 0);
    frames(5, kStep);
    rigTransform().setPosition({0, 0, 50}); // a teleport, as the console's set does
    frames(1, kStep);
    // One step from the new place, not from where the rig was before.
    expectNear(rigTransform().position(), {0, 0, 50 + (10 - 50) * kStep * 0.8f}, 1e-4f);
}

} // namespace
