/*
 * Tests the camera's speed-dependent drift and its crash jolts on a small rig with a car.
 * CameraShake reaches the car through the SmartCameraController above it, samples the car's speed
 * on a timer and eases the camera's local position towards random points around its rest offset. A
 * jolt swaps in a stronger radius and rate for a while, then puts the normal values back. Timing
 * matters throughout: the car is found after 0.2 s and the first sample comes at 1 s, so most
 * tests run to 1.05 s before they look at anything that depends on speed.
 */
#include "driving/camera_shake.h"

#include "driving_fixture.h"

namespace {

using driving::CameraShake;
using driving::SmartCameraController;
using driving::SmartCarController;
using drivingtest::DrivingTest;
using drivingtest::expectNear;
using engine::SceneObject;
using engine::Vector3;

constexpr Vector3 kOffset{0, 2, -5};
constexpr float kFrame = 0.01f; // fine frames: jolts last tenths of a second

// The driving scene's rig: a SmartCameraController root with the camera as a child at kOffset, and a
// car tagged "Player" whose disabled body sets the speed it reads exactly.
class CameraShakeTest : public DrivingTest {
protected:
    // The fixed seed makes the random drift points the same on every run.
    void SetUp() override {
        DrivingTest::SetUp();
        engine::Random::seed(7);
    }
    // Returns the shake before its first frame, so a test can still change RefreshAmount or
    // ShakeIntensity ahead of the start. With withRig false the parent object stays but carries no
    // controller.
    CameraShake& makeRig(bool withRig = true) {
        SceneObject& rigObject = SceneObject::create("CameraRig");
        if (withRig) rigObject.addComponent<SmartCameraController>().PositionLerpTime = 0; // hold the rig still
        SceneObject& camera = SceneObject::create("Main Camera", &rigObject);
        camera.transform().setLocalPosition(kOffset);
        shake = &camera.addComponent<CameraShake>();
        return *shake;
    }
    // Takes km/h and stores m/s, since the velocity is per second: 100 km/h becomes about 27.8
    // m/s. A second call points body and controller at the new car.
    void makeCar(float kmh) {
        SceneObject& car = SceneObject::create("Car");
        car.setTag("Player");
        body = &car.addComponent<engine::RigidBody>();
        body->setEnabled(false);
        body->velocity = {0, 0, kmh / 3.6f};
        controller = &car.addComponent<SmartCarController>();
    }
    // The added half rounds to the nearest frame, because the cast alone would cut a quotient such
    // as 17.9999 down to 17. So 0.18 s runs 18 frames.
    static void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f), kFrame); }
    // Local position, so the result is the shake's own offset from the rig.
    Vector3 cameraAt() const { return shake->transform().localPosition(); }

    CameraShake* shake = nullptr;
    engine::RigidBody* body = nullptr;
    SmartCarController* controller = nullptr;
};

TEST_F(CameraShakeTest, SchedulesItsTimedCallsByName) {
    makeRig();
    frames(1);
    EXPECT_TRUE(shake->isCallPending("GetCarSpeed"));
    EXPECT_TRUE(shake->isCallPending("UpdateShakePosition"));
    EXPECT_TRUE(shake->hasOperation("CollisionAnimation"));
}

// The drift rate is speed / 1000, so at 0 km/h every easing step covers none of the way, however
// far off the target is. The 3.5 s span three speed samples.
TEST_F(CameraShakeTest, AParkedCarNeverMovesTheCamera) {
    makeCar(0);
    makeRig();
    seconds(3.5f);
    EXPECT_EQ(shake->Controller.get(), controller);
    EXPECT_EQ(shake->SmoothAmount, 0);
    EXPECT_NE(shake->ShakePosition, kOffset) << "the target keeps changing";
    EXPECT_EQ(cameraAt(), kOffset) << "but the camera stays exactly where it was";
}

TEST_F(CameraShakeTest, SpeedIsSampledOnceASecondAndSetsTheDriftRate) {
    makeCar(100);
    makeRig();
    seconds(0.1f);
    EXPECT_FALSE(shake->Controller) << "found only 0.2 s after start";
    seconds(0.2f);
    EXPECT_EQ(shake->Controller.get(), controller);
    seconds(0.6f); // 0.9 s: no sample yet
    EXPECT_EQ(shake->Speed, 0);
    EXPECT_EQ(shake->SmoothAmount, 0);
    seconds(0.2f); // 1.1 s
    EXPECT_EQ(shake->Speed, 100);
    EXPECT_FLOAT_EQ(shake->SmoothAmount, 0.1f);

    body->velocity = {0, 0, 200 / 3.6f};
    seconds(0.5f);
    EXPECT_EQ(shake->Speed, 100) << "up to a second old";
    seconds(0.5f);
    EXPECT_EQ(shake->Speed, 200);
    EXPECT_FLOAT_EQ(shake->SmoothAmount, 0.2f);
}

// With a refresh of 0.25 s, the second watched from 1.05 s to 2.05 s holds four new targets, at
// about 1.25, 1.5, 1.75 and 2 s. The speed sample at 2 s finds the same 100 km/h, so the rate
// stays 0.1 throughout.
TEST_F(CameraShakeTest, DriftsTowardsANewRandomPointWithinTheRadiusEveryRefresh) {
    makeCar(100);
    makeRig().RefreshAmount = 0.25f;
    seconds(1.05f);
    Vector3 target = shake->ShakePosition;
    int changes = 0;
    for (int i = 0; i < 100; ++i) { // one second
        const Vector3 before = cameraAt();
        const Vector3 aimedAt = shake->ShakePosition; // a new target is drawn after the frame's easing
        frames(1, kFrame);
        if (shake->ShakePosition != target) {
            ++changes;
            target = shake->ShakePosition;
        }
        EXPECT_LE(engine::length(shake->ShakePosition - kOffset), shake->ShakeIntensity + 1e-5f);
        // Each frame covers frame time x rate of the way to the target.
        expectNear(cameraAt(), engine::lerp(before, aimedAt, kFrame * 0.1f), 1e-5f);
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(CameraShakeTest, CrashJoltGrowsWithSpeedAndEndsOnItsOwnTime) {
    struct Case {
        const char* name;
        float kmh;
        float radius, rate, lasts;
    };
    // Radius and duration are both speed / 500 and the rate is speed / 50: 100 km/h gives 0.2, 0.2
    // s and 2.
    const Case cases[] = {
        {"100 km/h", 100, 0.2f, 2.0f, 0.2f},
        {"200 km/h", 200, 0.4f, 4.0f, 0.4f},
        {"0 km/h: radius and rate 0, over at once", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh scene by calling SetUp and TearDown itself, on top of the calls
        // the test framework makes around the whole test.
        SetUp();
        makeCar(c.kmh);
        makeRig();
        seconds(1.05f); // speed sampled
        shake->CollisionAnimation();
        EXPECT_FLOAT_EQ(shake->ShakeIntensity, c.radius);
        EXPECT_FLOAT_EQ(shake->SmoothAmount, c.rate);
        if (c.lasts > 0) {
            seconds(c.lasts - 0.02f);
            EXPECT_FLOAT_EQ(shake->ShakeIntensity, c.radius) << "still jolting";
        }
        // Together with the wait above this is 0.01 s past the jolt's end, and still well before
        // the sample at 2 s that would set the rate by itself.
        seconds(0.03f);
        EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2);
        EXPECT_FLOAT_EQ(shake->SmoothAmount, c.kmh / 1000);
        TearDown();
    }
}

// At 0.5 s the car has been found but Speed is still 0, and the jolt is computed from that stored
// sample, not from the car's current velocity.
TEST_F(CameraShakeTest, BeforeTheFirstSampleAJoltHasNoStrength) {
    makeCar(150);
    makeRig();
    seconds(0.5f);
    shake->CollisionAnimation();
    EXPECT_EQ(shake->ShakeIntensity, 0);
    EXPECT_EQ(shake->SmoothAmount, 0);
}

TEST_F(CameraShakeTest, OfTwoOverlappingJoltsTheFirstToEndRestoresTheNormalValues) {
    makeCar(100);
    makeRig();
    seconds(1.05f);
    shake->CollisionAnimation();
    seconds(0.1f);
    shake->CollisionAnimation(); // waits until 0.3 s after the first
    seconds(0.12f);              // 0.22 s after the first
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2) << "back to normal 0.2 s after the first crash";
    EXPECT_FLOAT_EQ(shake->SmoothAmount, 0.1f);
    seconds(0.1f); // the second ends: normal again, nothing else
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2);
    EXPECT_FLOAT_EQ(shake->SmoothAmount, 0.1f);
}

// At 600 km/h the jolt runs from 1.05 s to 2.25 s. The checks fall at 2.1 s, after the sample but
// inside the jolt, and at 2.3 s, after its end.
TEST_F(CameraShakeTest, ASpeedSampleInsideAJoltResetsTheRateButNotTheRadius) {
    makeCar(600); // a 1.2 s jolt from 1.05 s, long enough to hold the sample at 2 s
    makeRig();
    seconds(1.05f);
    shake->CollisionAnimation();
    EXPECT_FLOAT_EQ(shake->SmoothAmount, 12);
    seconds(1.05f);
    EXPECT_FLOAT_EQ(shake->SmoothAmount, 0.6f) << "GetCarSpeed at 2 s: 600 / 1000";
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 1.2f) << "the radius waits for the jolt's end";
    seconds(0.2f);
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2);
}

TEST_F(CameraShakeTest, AJoltGivesBackTheRadiusTheCameraStartedWith) {
    makeCar(100);
    makeRig().ShakeIntensity = 0.05f; // a designer's subtler drift
    seconds(1.05f);
    shake->CollisionAnimation();
    seconds(0.1f);
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 0.2f);
    seconds(0.15f);
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 0.05f) << "not the default 2";
}

TEST_F(CameraShakeTest, WithoutARigTheCameraNeverFindsTheCarAndStaysPut) {
    makeCar(150);
    makeRig(false);
    seconds(2.5f);
    EXPECT_FALSE(shake->CameraController);
    EXPECT_FALSE(shake->Controller);
    EXPECT_EQ(shake->Speed, 0);
    EXPECT_EQ(cameraAt(), kOffset);
}

TEST_F(CameraShakeTest, ACarSpawnedAgainIsFoundThroughTheRig) {
    makeCar(100);
    makeRig();
    seconds(1.05f);
    ASSERT_EQ(shake->Speed, 100);
    // The old car's controller goes with it, and a frame passes with no car at all, before makeCar
    // stores the new controller that the final check compares with.
    engine::destroyNow(controller->object());
    frames(1);
    makeCar(60);
    seconds(2);
    EXPECT_EQ(shake->Controller.get(), controller);
    EXPECT_EQ(shake->Speed, 60);
}

TEST_F(CameraShakeTest, ARefreshThatIsNoTimeIsLoggedAndReplaced) {
    makeRig().RefreshAmount = -1;
    frames(1);
    EXPECT_FLOAT_EQ(shake->RefreshAmount, 0.2f);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("DRIVING: "), std::string::npos);
    EXPECT_NE(logLines[0].find("RefreshAmount"), std::string::npos);
}

} // namespace
