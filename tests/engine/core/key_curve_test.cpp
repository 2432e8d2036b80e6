#include "engine/core/key_curve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using engine::Key;
using engine::KeyCurve;

// Values below were worked out by hand from the Hermite basis
//   h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2
//   v = h00*v0 + h10*span*out0 + h01*v1 + h11*span*in1
TEST(KeyCurve, HermiteMatchesHandComputedValues) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        float time;
        float expected;
    };
    const Case cases[] = {
        {"flat tangents, middle", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
        {"flat tangents, quarter", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
        // Tangent is value per second: over a 2 s span it counts twice (0.25 if the span were ignored).
        {"out tangent scaled by span", {{0, 0, 0, 2}, {2, 0, 0, 0}}, 1.0f, 0.5f},
        {"both tangents, uneven", {{0, 1, 0, -1}, {2, 3, 4, 0}}, 0.5f, 0.65625f},
        // The middle key's out tangent shapes the right segment only, its in tangent the left one.
        {"left segment uses in tangent", {{0, 0, 0, 0}, {1, 1, 0, 10}, {2, 1, 0, 0}}, 0.5f, 0.5f},
        {"right segment uses out tangent", {{0, 0, 0, 0}, {1, 1, 0, 10}, {2, 1, 0, 0}}, 1.5f, 2.25f},
        {"exactly on a middle key", {{0, 0, 0, 0}, {1, 7, 3, -3}, {2, 1, 0, 0}}, 1.0f, 7.0f},
        {"offset start time", {{10, 2, 0, 0}, {14, 6, 0, 0}}, 12.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(KeyCurve(c.keys).evaluate(c.time), c.expected, 1e-5f);
    }
}

TEST(KeyCurve, ConstantOutsideKeysAndSafeOnOddInput) {
    const KeyCurve curve({{1, 5, 3, 3}, {2, 9, 3, 3}});
    EXPECT_EQ(curve.evaluate(-100.0f), 5.0f);
    EXPECT_EQ(curve.evaluate(1.0f), 5.0f);
    EXPECT_EQ(curve.evaluate(2.0f), 9.0f);
    EXPECT_EQ(curve.evaluate(1e9f), 9.0f);
    EXPECT_EQ(curve.evaluate(std::numeric_limits<float>::quiet_NaN()), 5.0f);

    EXPECT_EQ(KeyCurve().evaluate(0.5f), 0.0f);
    EXPECT_EQ(KeyCurve({{3, 4, 1, 1}}).evaluate(0.0f), 4.0f);
    EXPECT_EQ(KeyCurve({{3, 4, 1, 1}}).evaluate(9.0f), 4.0f);

    // Two keys at one time make a jump, not a division by zero.
    const KeyCurve jump({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    EXPECT_EQ(jump.evaluate(0.5f), 0.0f);
    EXPECT_EQ(jump.evaluate(1.5f), 5.0f);
    EXPECT_TRUE(std::isfinite(jump.evaluate(1.0f)));

    // An infinite tangent holds the left value until the next key.
    const float inf = std::numeric_limits<float>::infinity();
    const KeyCurve stepped({{0, 1, 0, inf}, {1, 3, 0, 0}});
    EXPECT_EQ(stepped.evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.evaluate(1.0f), 3.0f);
}

TEST(KeyCurve, KeysStaySortedByTime) {
    KeyCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.keys()[2].time, 2.0f);
    EXPECT_NEAR(curve.evaluate(0.5f), 5.0f, 1e-5f);

    EXPECT_EQ(curve.addKey(1.5f, 15.0f), 2);
    EXPECT_EQ(curve.addKey(-1.0f, -10.0f), 0);
    EXPECT_EQ(curve.addKey(9.0f, 90.0f), 5);
    EXPECT_EQ(curve.evaluate(-5.0f), -10.0f);
    EXPECT_NEAR(curve.evaluate(1.5f), 15.0f, 1e-5f);

    // Times unsorted by hand through keys(): a wrong value is acceptable, a read past the keys is not.
    KeyCurve scrambled({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}});
    scrambled.keys()[1].time = 5;
    scrambled.keys()[2].time = -5;
    for (float t = -1; t < 4; t += 0.25f) EXPECT_TRUE(std::isfinite(scrambled.evaluate(t))) << t;
}

TEST(KeyCurve, Presets) {
    // Tangents equal to the slope make the cubic a straight line.
    const KeyCurve line = KeyCurve::linear(0, 0, 4, 8);
    for (float t : {0.0f, 1.0f, 2.5f, 3.0f, 4.0f}) EXPECT_NEAR(line.evaluate(t), 2 * t, 1e-5f) << t;
    EXPECT_TRUE(std::isfinite(KeyCurve::linear(1, 0, 1, 5).evaluate(1.0f)));

    const KeyCurve flat = KeyCurve::constant(0, 10, 3);
    EXPECT_EQ(flat.evaluate(5.0f), 3.0f);

    // Smoothstep shape: slow at both ends, halfway at the middle.
    const KeyCurve ease = KeyCurve::easeInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.evaluate(0.1f), 0.028f, 1e-5f);
    EXPECT_NEAR(ease.evaluate(0.9f), 0.972f, 1e-5f);
}
