/*
 * Checks what SmartCarController derives from its body's velocity and from the input axes. The
 * first fixture builds a car with a disabled body, so tests write a velocity, run a frame and read
 * speed, RPM, pitch and the reversing flag. The second adds three axles with real wheel colliders,
 * to follow throttle and steering out to the wheels and the wheel poses out to their visuals. Both
 * rely on at least one frame passing before results are read.
 */
#include "driving/smart_car_controller.h"

#include "driving_fixture.h"

namespace {

using driving::SmartCarController;
using drivingtest::DrivingTest;
using engine::Quaternion;
using engine::SceneObject;
using engine::ScriptedInput;
using engine::Vector3;

// A car whose body the physics world never moves (disabled), so each case sets the velocity the
// read-outs are derived from exactly.
class SmartCarControllerTest : public DrivingTest {
protected:
    // Call this before the first frame: the controller picks up its body and source and starts the
    // engine loop at its start, so the clip must already be assigned. The pointers it stores
    // belong to the engine's objects and are replaced on the next call.
    SceneObject& makeCar(int lampCount = 2) {
        SceneObject& car = SceneObject::create("Car");
        car.setTag("Player");
        body = &car.addComponent<engine::RigidBody>();
        body->setEnabled(false);
        sound = &car.addComponent<engine::AudioSource>();
        controller = &car.addComponent<SmartCarController>();
        controller->EngineSound = engineClip;
        for (int i = 0; i < lampCount; ++i) {
            SceneObject& lamp = SceneObject::create("BrakeLamp" + std::to_string(i), &car);
            auto& light = lamp.addComponent<engine::Light>();
            // Starts at 1, a value the controller sets in neither direction (it uses 5 and 0), so
            // an untouched lamp can be told from a switched one.
            light.intensity = 1.0f;
            controller->BrakeLights.push_back(&light);
        }
        return car;
    }
    float lampIntensity(size_t i) const { return controller->BrakeLights.at(i)->intensity; }

    std::shared_ptr<engine::AudioClip> engineClip =
        engine::AudioClip::create("EngineLoop", 1, 8000, std::vector<float>(8000, 0.0f));
    engine::RigidBody* body = nullptr;
    engine::AudioSource* sound = nullptr;
    SmartCarController* controller = nullptr;
};

TEST_F(SmartCarControllerTest, StartTakesTheBodyAndSourceOfItsObjectAndLoopsTheEngine) {
    makeCar();
    frames(1);
    EXPECT_EQ(controller->rigid.get(), body);
    EXPECT_EQ(controller->source.get(), sound);
    EXPECT_TRUE(sound->loop);
    EXPECT_EQ(sound->clip, engineClip);
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(SmartCarControllerTest, SpeedRpmAndPitchFromTheBodyVelocity) {
    // Velocities whose km/h value is exactly representable, so the rounding rule itself is tested.
    const float at2p5 = 2.5f / 3.6f;
    const float at3p5 = 3.5f / 3.6f;
    // Dividing by 3.6 and multiplying back can miss by a bit in float. If it did, the value would
    // no longer be an exact tie and the two rounding cases would prove nothing, so the test stops
    // here.
    ASSERT_EQ(at2p5 * 3.6f, 2.5f);
    ASSERT_EQ(at3p5 * 3.6f, 3.5f);
    struct Case {
        const char* name;
        Vector3 velocity;
        float multiplier;
        float speed, rpm, pitch;
    };
    // RPM is the rounded speed over 100, and pitch is RPM times the multiplier, held between 0.5
    // and 2. At 150 km/h with multiplier 1.2 that gives 1.5 x 1.2 = 1.8; at 4 km/h the product
    // 0.04 is raised to 0.5.
    const Case cases[] = {
        {"at rest: lower pitch clamp", {0, 0, 0}, 1.0f, 0, 0, 0.5f},
        {"2.5 km/h rounds to the even 2", {0, 0, at2p5}, 1.0f, 2, 0.02f, 0.5f},
        {"3.5 km/h rounds to the even 4", {0, 0, at3p5}, 1.0f, 4, 0.04f, 0.5f},
        {"speed is the length, any direction", {0, at3p5, 0}, 1.0f, 4, 0.04f, 0.5f},
        {"100 km/h: pitch 1", {0, 0, 100 / 3.6f}, 1.0f, 100, 1.0f, 1.0f},
        {"150 km/h with multiplier 1.2", {0, 0, -150 / 3.6f}, 1.2f, 150, 1.5f, 1.8f},
        {"200 km/h: upper clamp", {0, 0, 200 / 3.6f}, 1.0f, 200, 2.0f, 2.0f},
        {"100 km/h with multiplier 2: upper clamp", {0, 0, 100 / 3.6f}, 2.0f, 100, 1.0f, 2.0f},
        {"300 km/h stays clamped", {300 / 3.6f, 0, 0}, 1.0f, 300, 3.0f, 2.0f},
    };
    makeCar();
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->velocity = c.velocity;
        controller->PerformanceMultiplier = c.multiplier;
        frames(1);
        EXPECT_EQ(controller->Speed, c.speed);
        EXPECT_FLOAT_EQ(controller->RPM, c.rpm);
        EXPECT_FLOAT_EQ(sound->pitch, c.pitch);
    }
}

TEST_F(SmartCarControllerTest, ReversedOnlyBelowMinusOneMetrePerSecondAlongTheCarsForward) {
    struct Case {
        const char* name;
        float yaw;
        Vector3 velocity; // world
        bool reversed;
    };
    // What counts is the velocity's part along the car's forward, and the limit is strict. At yaw
    // 180 forward is world -z, so moving at +1.1 along z counts as -1.1; a sideways slide gives 0,
    // however fast.
    const Case cases[] = {
        {"backwards at exactly 1.0 m/s is not reversed", 0, {0, 0, -1.0f}, false},
        {"backwards at 1.1 m/s is reversed", 0, {0, 0, -1.1f}, true},
        {"forwards", 0, {0, 0, 10}, false},
        {"sliding sideways fast", 0, {-20, 0, 0}, false},
        {"turned round, moving world +z is backwards", 180, {0, 0, 1.1f}, true},
        {"turned right, moving world -x is backwards", 90, {-3, 0, 0}, true},
    };
    SceneObject& car = makeCar();
    // Were the velocity divided by the scale on its way into the car's space, -1.1 m/s would come
    // out near -0.37 and not count as reversing.
    car.transform().setLocalScale({3, 3, 3}); // scale must not change the threshold
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car.transform().setRotation(Quaternion::fromEuler(0, c.yaw, 0));
        body->velocity = c.velocity;
        frames(1);
        EXPECT_EQ(controller->isReversed, c.reversed);
    }
}

TEST_F(SmartCarControllerTest, BrakeLampsFollowNonZeroThrottleAndKeepTheirStateAtZero) {
    struct Step {
        float vertical;
        float intensity;
    };
    // Lamps start at 1 as built; nothing changes them until the throttle leaves 0.
    const Step steps[] = {{0, 1}, {-1, 5}, {0, 5}, {0.5f, 0}, {0, 0}, {-0.01f, 5}, {1, 0}};
    makeCar();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "Vertical " << s.vertical);
        ScriptedInput::axis("Vertical", s.vertical);
        frames(1);
        EXPECT_EQ(lampIntensity(0), s.intensity);
        EXPECT_EQ(lampIntensity(1), s.intensity);
    }
}

TEST_F(SmartCarControllerTest, BrakeLightWithoutLampsDoesNothing) {
    makeCar(0);
    ScriptedInput::axis("Vertical", -1);
    frames(2);
    EXPECT_TRUE(controller->invoke("BrakeLight", true));
}

TEST_F(SmartCarControllerTest, ACarMissingItsPartsDrivesOnAndSaysSoOncePerPart) {
    // No body, no audio source, a wheel without its visual child, an axle with one wheel unset.
    SceneObject& car = SceneObject::create("Bare");
    auto& bare = car.addComponent<SmartCarController>();
    bare.maxMotorTorque = 100;
    SceneObject& hub = SceneObject::create("Hub", &car);
    auto& wheel = hub.addComponent<engine::WheelCollider>();
    // The hub has no child to act as the visual wheel, and the null right wheel must be skipped
    // while the left one still gets its torque.
    bare.axleInfos.push_back({&wheel, nullptr, true, true});
    ScriptedInput::axis("Vertical", 1);
    // Many frames, so that a message repeated per frame would push the count past three.
    frames(30);
    EXPECT_EQ(wheel.motorTorque, 100.0f);
    EXPECT_EQ(bare.Speed, 0);
    std::vector<std::string> ours;
    for (const std::string& line : logLines)
        if (line.rfind("DRIVING: ", 0) == 0) ours.push_back(line);
    // The unset right wheel adds no line of its own.
    EXPECT_EQ(ours.size(), 3u) << "no source, no visual wheel, no body: one line each";
}

// Wheels on three axles: driven, steered, and one with neither flag.
class SmartCarAxleTest : public SmartCarControllerTest {
protected:
    void SetUp() override {
        // The base set-up must come first, because the car is built in the engine it creates.
        SmartCarControllerTest::SetUp();
        SceneObject& car = makeCar(0);
        controller->maxMotorTorque = 400;
        controller->maxSteeringAngle = 30;
        const char* names[3] = {"Front", "Rear", "Trailer"};
        for (int a = 0; a < 3; ++a) {
            driving::AxleInfo axle;
            for (int side = 0; side < 2; ++side) {
                SceneObject& w = SceneObject::create(std::string(names[a]) + (side ? "R" : "L"), &car);
                w.transform().setLocalPosition({side ? 0.8f : -0.8f, 0.3f, 1.2f - a * 1.2f});
                // The visual is the wheel's first child, which is where the pose test looks for
                // it.
                SceneObject::create("Visual", &w);
                auto& wheel = w.addComponent<engine::WheelCollider>();
                wheels.push_back(&wheel);
                (side ? axle.rightWheel : axle.leftWheel) = &wheel;
            }
            axle.steering = a == 0;
            axle.motor = a == 1;
            controller->axleInfos.push_back(axle);
        }
    }
    std::vector<engine::WheelCollider*> wheels; // FL FR RL RR TL TR
};

TEST_F(SmartCarAxleTest, InputReachesOnlyTheFlaggedAxles) {
    ScriptedInput::axis("Vertical", -0.5f);
    ScriptedInput::axis("Horizontal", 0.25f);
    frames(3); // at least one physics step
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(wheels[i]->object().name());
        // Steering is 0.25 x 30 = 7.5 degrees on the front pair, and torque is -0.5 x 400 = -200
        // on the rear pair. Negative throttle drives backwards and leaves the brake torque at 0.
        EXPECT_EQ(wheels[i]->steerAngle, i < 2 ? 7.5f : 0.0f);
        EXPECT_EQ(wheels[i]->motorTorque, (i == 2 || i == 3) ? -200.0f : 0.0f);
        EXPECT_EQ(wheels[i]->brakeTorque, 0.0f);
    }
}

TEST_F(SmartCarAxleTest, VisualWheelsFollowThePoseOnEveryAxleFlagsOrNot) {
    // Steer the trailer's wheels by hand: only the pose can carry that to their visuals.
    wheels[4]->steerAngle = 20;
    // These angles survive the frames because the controller leaves the steering of an unflagged
    // axle alone.
    wheels[5]->steerAngle = -20;
    // Moving the car off the origin makes a visual placed in local instead of world space show up
    // as a mismatch.
    controller->object().transform().setPosition({5, 1, -3});
    frames(3);
    for (engine::WheelCollider* wheel : wheels) {
        SCOPED_TRACE(wheel->object().name());
        const engine::Pose pose = wheel->getWorldPose();
        const engine::Transform& visual = *wheel->transform().child(0);
        EXPECT_NEAR(visual.position().x, pose.position.x, 1e-4f);
        EXPECT_NEAR(visual.position().y, pose.position.y, 1e-4f);
        EXPECT_NEAR(visual.position().z, pose.position.z, 1e-4f);
        EXPECT_NEAR(engine::angle(visual.rotation(), pose.rotation), 0, 1e-2f);
    }
    // Pins the angle itself, since the loop above would also pass if pose and visual both ignored
    // the steering. deltaAngle compares across the wrap at 360 degrees.
    EXPECT_NEAR(engine::deltaAngle(0, wheels[4]->transform().child(0)->eulerAngles().y), 20, 1e-2f);
}

} // namespace
