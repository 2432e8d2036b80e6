// The drive line and the tyre rules of one step: the motor through the drive's power and top
// speeds, traction control, rolling resistance.
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physicstest {

class WheelSolverTest : public PhysicsTest {
protected:
    static constexpr float kStep = 0.02f;
    static void steps(int n) {
        for (int i = 0; i < n; ++i) detail::runFrame(kStep);
    }
    // Rim speed, m/s.
    static float rim(const WheelCollider& w) { return w.rpm() * 2.0f * kPi / 60.0f * w.radius; }
    static float inertia(const WheelCollider& w) { return 0.5f * w.mass * w.radius * w.radius; }
    // The fixture's car hanging in still air: its wheels spin free.
    static TestCar carInTheAir() {
        TestCar c = car({0, 0, 0}, 5.0f);
        c.body->useGravity = false;
        return c;
    }
    static void rearTorque(TestCar& c, float torque) {
        for (int i : {2, 3}) c.wheels[i]->motorTorque = torque;
    }
    static void allTorque(TestCar& c, float torque) {
        for (WheelCollider* w : c.wheels) w->motorTorque = torque;
    }
};

TEST_F(WheelSolverTest, TheMotorSpinsAWheelUpToItsTopRimSpeedAndNoFurther) {
    struct Case {
        const char* name;
        float torque, maxForward, maxReverse;
        float settlesAt; // rim speed after 3 s; NaN: still rising
    };
    const float rising = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"forwards to its top speed", 200, 20, 5, 20},
        {"backwards to the reverse one", -200, 20, 5, -5},
        {"no limit set", 200, 0, 0, rising},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        TestCar t = carInTheAir();
        WheelCollider& w = *t.wheels[2];
        w.drive.maxForwardSpeed = c.maxForward;
        w.drive.maxReverseSpeed = c.maxReverse;
        w.motorTorque = c.torque;
        steps(150);
        const float after3s = rim(w);
        steps(50);
        if (std::isnan(c.settlesAt)) {
            // 200 N m on 2.5 kg m^2 for 3 s: 240 rad/s, 120 m/s at the rim, and on.
            EXPECT_NEAR(after3s, 120.0f, 1.0f);
            EXPECT_GT(rim(w), after3s + 30);
        } else {
            EXPECT_NEAR(after3s, c.settlesAt, 1e-3f);
            EXPECT_NEAR(rim(w), c.settlesAt, 1e-3f);
        }
    }
}

// Above the full-torque speed the motor's power is torque x full-torque speed / radius: the
// wheel's spin energy grows by that much each second. A torque against the spin is no motor
// work: it brakes with its whole value at any speed.
TEST_F(WheelSolverTest, PowerLimitsTheDriveButNotTheBraking) {
    TestCar t = carInTheAir();
    WheelCollider& w = *t.wheels[2];
    const float torque = 100, fullTorqueSpeed = 2;
    w.drive.fullTorqueSpeed = fullTorqueSpeed;
    w.motorTorque = torque;
    steps(1);
    const float perStep = kStep * torque / inertia(w);
    EXPECT_NEAR(rim(w), perStep * w.radius, 1e-4f) << "full torque from rest";

    while (rim(w) < fullTorqueSpeed) steps(1);
    const float power = torque * fullTorqueSpeed / w.radius;
    const auto energy = [&] {
        const float spin = rim(w) / w.radius;
        return 0.5f * inertia(w) * spin * spin;
    };
    const float before = energy();
    steps(250);
    EXPECT_NEAR(energy() - before, power * 250 * kStep, power * 250 * kStep * 0.02f);

    const float fast = rim(w);
    ASSERT_GT(fast, 5 * fullTorqueSpeed);
    w.motorTorque = -torque;
    steps(1);
    EXPECT_NEAR(fast - rim(w), perStep * w.radius, 1e-3f) << "brakes in full at five times the full-torque speed";
}

// Far more torque than the rear tyres can put down: with traction control they sit at the peak
// and push with their most; without, they spin away and push with what a sliding tyre keeps.
TEST_F(WheelSolverTest, TractionControlHoldsALaunchAtTheTyresPeak) {
    float speedWithAid = 0, speedWithout = 0;
    for (bool aid : {true, false}) {
        SCOPED_TRACE(aid ? "traction control on" : "off");
        detail::resetEngine();
        ground();
        TestCar c = car();
        for (WheelCollider* w : c.wheels) w->tractionControl = aid;
        seconds(1);
        rearTorque(c, 4000);
        float worstSlip = 0;
        for (int i = 0; i < 100; ++i) {
            steps(1);
            worstSlip = std::max(worstSlip, c.wheels[2]->getGroundHit()->forwardSlip);
        }
        const float peak = c.wheels[2]->forwardFriction.extremumSlip;
        if (aid) {
            EXPECT_LT(worstSlip, peak * 1.1f);
            EXPECT_GT(worstSlip, peak * 0.5f) << "held near the peak, not far below it";
            speedWithAid = c.body->velocity.z;
        } else {
            EXPECT_GT(worstSlip, 20 * peak);
            speedWithout = c.body->velocity.z;
        }
    }
    // About half the weight on the rear pair, 1.0 at the peak and 0.8 sliding: 2 s at 4.9 or 3.9 m/s^2.
    EXPECT_NEAR(speedWithAid, 2 * 0.5f * 9.81f, 1.5f);
    EXPECT_GT(speedWithAid, speedWithout * 1.1f);
    EXPECT_GT(speedWithout, 2 * 0.5f * 0.7f * 9.81f) << "a sliding tyre still drives";
}

// A car pushed against a wall under full torque: the wheels' spin stays bounded by the aid, or
// without it by the drive's top speed. (The wall, not the chassis, takes the tyre's push, so a held
// wheel shows a little more than the peak slip; and the spin read after a step is what the tyre
// left of the top speed the motor spun it to.)
TEST_F(WheelSolverTest, AHeldCarsWheelsDoNotSpinAway) {
    struct Case {
        const char* name;
        bool aid;
        float maxForward;
        float rimAtMost, rimAtLeast; // m/s after 3 s against the wall
    };
    const Case cases[] = {
        {"traction control holds the peak slip", true, 0, 1, 0.2f},
        {"without it the drive's top speed bounds the spin", false, 15, 15.001f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        ground();
        SceneObject& wall = SceneObject::create("Wall");
        wall.transform().setPosition({0, 1, 2.6f}); // just ahead of the front of the car
        wall.addComponent<BoxCollider>().size = {10, 2, 1};
        TestCar t = car();
        for (WheelCollider* w : t.wheels) {
            w->tractionControl = c.aid;
            w->drive.maxForwardSpeed = c.maxForward;
        }
        seconds(0.5f);
        allTorque(t, 3000);
        seconds(3);
        EXPECT_LT(std::fabs(t.body->velocity.z), 0.05f) << "the wall holds the car";
        for (WheelCollider* w : t.wheels) {
            SCOPED_TRACE(w->object().name());
            EXPECT_LE(rim(*w), c.rimAtMost);
            EXPECT_GE(rim(*w), c.rimAtLeast);
        }
    }
}

// Full reverse torque on a car rolling forwards at 20 m/s: with the aid the wheels keep rolling
// forwards at the peak slip, as under anti-lock brakes; without, they lock and spin backwards.
TEST_F(WheelSolverTest, TractionControlKeepsReverseTorqueFromLockingTheWheels) {
    float distanceWithAid = 0, distanceWithout = 0;
    for (bool aid : {true, false}) {
        SCOPED_TRACE(aid ? "traction control on" : "off");
        detail::resetEngine();
        ground();
        TestCar c = car();
        for (WheelCollider* w : c.wheels) w->tractionControl = aid;
        seconds(1);
        allTorque(c, 600);
        while (c.body->velocity.z < 20) steps(1);
        allTorque(c, -6000);
        const float from = c.root->transform().position().z;
        bool spunBackwards = false;
        for (int i = 0; i < 300 && c.body->velocity.z > 0.5f; ++i) {
            steps(1);
            // Near a standstill the peak slip itself turns the wheels backwards: look above it.
            if (c.body->velocity.z > 2)
                for (WheelCollider* w : c.wheels) spunBackwards |= w->rpm() < 0;
        }
        EXPECT_LT(c.body->velocity.z, 0.5f) << "stopped within 6 s";
        (aid ? distanceWithAid : distanceWithout) = c.root->transform().position().z - from;
        EXPECT_EQ(spunBackwards, !aid);
    }
    // At the peak, 1 g: 20 m/s stops in about 20 m; sliding at 0.8 of it, about 25 m.
    EXPECT_NEAR(distanceWithAid, 20.4f, 2.5f);
    EXPECT_GT(distanceWithout, distanceWithAid * 1.1f);
}

TEST_F(WheelSolverTest, RollingResistanceSlowsACoastingCarByItsShareOfTheWeight) {
    for (float resistance : {0.01f, 0.03f}) {
        SCOPED_TRACE(resistance);
        detail::resetEngine();
        ground();
        TestCar c = car();
        for (WheelCollider* w : c.wheels) w->rollingResistance = resistance;
        seconds(1);
        allTorque(c, 300);
        while (c.body->velocity.z < 10) steps(1);
        allTorque(c, 0);
        steps(10); // the drive's slip settles out
        const float from = c.body->velocity.z;
        steps(100);
        EXPECT_NEAR(from - c.body->velocity.z, resistance * 9.81f * 2, resistance * 9.81f * 2 * 0.15f);
    }
}

TEST_F(WheelSolverTest, NegativeLimitsAreRefusedWithOneLineAndMeanNone) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    TestCar t = carInTheAir();
    WheelCollider& w = *t.wheels[2];
    w.drive.maxReverseSpeed = -3;
    w.rollingResistance = -0.5f;
    w.motorTorque = -200;
    steps(100);
    setLogSink({});
    EXPECT_EQ(w.drive.maxReverseSpeed, 0.0f);
    EXPECT_EQ(w.rollingResistance, 0.0f);
    EXPECT_LT(rim(w), -50.0f) << "no reverse limit, rather than a limit the wrong way round";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("PHYSICS: WheelCollider on RL was given a negative drive limit"), std::string::npos);
}

} // namespace physicstest
