/*
 * Checks the tyre friction curve and the solver that turns slip, load and compliance into a force.
 * The curve is compared with grip values worked out by hand. The solver is then checked against
 * that same curve, at the slip left after its force has acted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/wheel_friction.h"

namespace {

using engine::WheelFrictionCurve;

TEST(WheelFrictionCurve, PiecesThroughExtremumAndAsymptote) {
    const WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Case {
        float slip, grip;
    };
    // Grip rises in a line to 1.0 at slip 0.4, falls to 0.5 at 0.8 and stays there: 0.2 gives 0.2
    // / 0.4 = 0.5, and 0.6, halfway down, gives 0.75. Negative slip counts by its size.
    const Case cases[] = {{0, 0}, {0.2f, 0.5f}, {0.4f, 1.0f}, {0.6f, 0.75f}, {0.8f, 0.5f}, {5.0f, 0.5f}, {-0.2f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slip);
        EXPECT_NEAR(forward.evaluate(c.slip), c.grip, 1e-6f);
    }
    WheelFrictionCurve stiff = forward;
    stiff.stiffness = 2;
    EXPECT_NEAR(stiff.evaluate(0.4f), 2.0f, 1e-6f);
}

TEST(WheelFrictionCurve, SolvedForceIsConsistentWithTheCurveAfterTheStep) {
    const WheelFrictionCurve sideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    struct Case {
        const char* name;
        float slip, load, compliance;
    };
    // compliance 2e-5: a 0.02 s step on ~1000 kg at the contact.
    const Case cases[] = {
        {"small slip, rising piece", 0.01f, 3000, 2e-5f},
        {"held at the peak", 0.5f, 3000, 2e-5f},
        {"sliding, falling piece", 0.3f, 3000, 2e-4f},
        {"sliding, asymptote", 10.0f, 3000, 2e-5f},
        {"light load", 1.0f, 10, 2e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float f = engine::solveFriction(sideways, c.slip, c.load, c.compliance);
        // Compliance is the slip removed per newton. For slip 0.01 the rising piece gives f =
        // 15000 x after, so after = 0.01 / 1.3 = 0.0077 and f = 115 N.
        const float after = c.slip - f * c.compliance;
        EXPECT_GE(f, 0);
        EXPECT_GE(after, -1e-5f); // never pushes the slip past zero
        EXPECT_NEAR(f, c.load * sideways.evaluate(after), c.load * 1e-3f);
    }
    EXPECT_EQ(engine::solveFriction(sideways, 0, 3000, 2e-5f), 0);
    EXPECT_EQ(engine::solveFriction(sideways, 1, 0, 2e-5f), 0);
    // With zero compliance the force cannot change the slip, so the result is the plain curve
    // value: 3000 x 0.75 = 2250.
    EXPECT_NEAR(engine::solveFriction(sideways, 1, 3000, 0), 3000 * sideways.evaluate(1), 1e-3f);
}

} // namespace
