/*
 * Checks the scalar, vector, colour and quaternion functions of the engine's math header against
 * results worked out by hand. Most tests walk a table of inputs and expected values, and the rest
 * check properties, such as unit length or the order in which a product applies. Rotations are
 * compared through helpers that accept either sign of a quaternion and ignore whole turns of an
 * angle. The conventions pinned here are x right, y up, z forward, angles in degrees, and Euler
 * turns applied z, then x, then y. The tests share no state, so they can run in any order.
 */
#include "engine/core/math.h"

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The tolerance is absolute and holds for each component on its own, so it does not grow with long
// vectors.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// q and -q are the same rotation.
void expectSameRotation(Quaternion actual, Quaternion expected, float tolerance = 1e-5f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and fabs
    // makes q and -q agree. Near 1 the cosine is flat: the default tolerance of 1e-5 accepts
    // rotations up to about half a degree apart.
    EXPECT_NEAR(std::fabs(dot(actual, expected)), 1.0f, tolerance)
        << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ") expected ("
        << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
}

// std::remainder gives the signed distance to the nearest multiple of 360, so 359.9995 against 0
// differs by -0.0005 and passes. A plain subtraction would report almost a full turn.
void expectAngleNear(float actual, float expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(std::remainder(actual - expected, 360.0f), 0.0f, tolerance) << actual << " vs " << expected;
}

// Sine and cosine of 45 degrees, hence the y and w of a 90 degree yaw.
const float kHalfRoot2 = std::sqrt(0.5f);

} // namespace

// ---- Scalars ----

TEST(MathScalar, RoundHalfEven) {
    struct Case {
        float v;
        int expected;
    };
    // Exact halves go to the even neighbour: 2.5 to 2 but 3.5 to 4, and -1.5 to -2. The values
    // 2.4999 and 2.5001 show that the rule touches ties alone. Floats beyond the int range
    // saturate and NaN gives 0, as a plain cast would be undefined for them.
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},   {2.5f, 2},        {3.5f, 4},         {-0.5f, 0},
        {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2},     {2.5001f, 3},      {-2.6f, -3},
        {7.0f, 7},   {0.0f, 0},   {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.expected) << c.v;
}

TEST(MathScalar, AnglesAndWrapping) {
    struct Case {
        float value, length, expected;
    };
    // The result takes the sign of the length, not of the value as fmod does: -10 over 360 gives
    // 350. A length of 0 gives 0.
    const Case repeats[] = {
        {370, 360, 10},
        {-10, 360, 350},
        {720, 360, 0},
        {5.5f, 2, 1.5f},
        {-0.0f, 1, 0},
        // Wraps to 360 - 1e-7, which is 360 as a float: must come back as 0 to stay inside [0, 360).
        {-1e-7f, 360, 0},
        {3, 0, 0},
    };
    for (const Case& c : repeats) {
        const float r = repeat(c.value, c.length);
        EXPECT_FLOAT_EQ(r, c.expected) << "repeat(" << c.value << ", " << c.length << ")";
        // The upper bound is exclusive. With length 0 the range [0, 0) is empty, so the check is
        // skipped.
        if (c.length > 0) {
            EXPECT_LT(r, c.length);
        }
    }

    struct Delta {
        float current, target, expected;
    };
    // The shortest signed turn lies in (-180, 180]. A half turn is a tie and comes out as +180
    // from both sides. Whole turns drop out first: 0 to 540 is 180, and 0 to -190 is 170.
    const Delta deltas[] = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180}, {180, 0, 180},
                            {0, 540, 180},  {0, -190, 170}, {720, 0, 0},   {-45, 45, 90}};
    for (const Delta& d : deltas)
        EXPECT_FLOAT_EQ(deltaAngle(d.current, d.target), d.expected) << d.current << " -> " << d.target;

    struct Move {
        float current, target, maxDelta, expected;
    };
    // Steps follow the short way round: from 350 to 10 the turn is +20, so a step of 5 gives 355.
    // A step of 30 covers it and must return the target as given, 10 and not 370.
    const Move angles[] = {{350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 90, 0, 0}};
    for (const Move& m : angles)
        EXPECT_FLOAT_EQ(moveTowardsAngle(m.current, m.target, m.maxDelta), m.expected)
            << m.current << " -> " << m.target;
    const Move lines[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {5, -5, 2, 3}, {1, 1, 1, 1}};
    for (const Move& m : lines)
        EXPECT_FLOAT_EQ(moveTowards(m.current, m.target, m.maxDelta), m.expected) << m.current << " -> " << m.target;
}

TEST(MathScalar, ClampsAndBlends) {
    EXPECT_EQ(clamp01(-1.0f), 0.0f);
    EXPECT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_EQ(clamp01(2.0f), 1.0f);
    // lerp clamps the blend factor to 1 and stops at 4, while lerpUnclamped runs on to 2 + 2 * 1.5
    // = 5.
    EXPECT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(inverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(inverseLerp(2, 4, 9), 1.0f);
    // Equal ends give 0 instead of a division by zero.
    EXPECT_EQ(inverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(smoothStep(0, 10, 0.5f), 5.0f);
    // The curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times the span of 10.
    EXPECT_FLOAT_EQ(smoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(smoothStep(0, 10, 3.0f), 10.0f);
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    // Zero counts as positive, so callers get a direction of 1 and not 0.
    EXPECT_EQ(sign(0.0f), 1.0f);
    EXPECT_EQ(sign(-3.0f), -1.0f);
}

// ---- Vectors ----

TEST(MathVector, LengthAndProjection) {
    // A zero vector has no direction and must come back as exact zero, not NaN.
    EXPECT_EQ(normalized(Vector3{}), Vector3{});
    expectNear(normalized(Vector3{3, 0, 4}), {0.6f, 0, 0.8f});
    EXPECT_FLOAT_EQ(distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    // The length of the second vector must cancel out: dot 4 over squared length 4 gives 1 * (0,
    // 2, 0). The plane version returns what is left, so the two results add up to the input.
    expectNear(project({1, 2, 3}, {0, 2, 0}), {0, 2, 0});
    expectNear(projectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3});
    // With a zero direction the projection is zero, and with a zero normal nothing is removed from
    // the vector.
    expectNear(project({1, 2, 3}, {}), {});
    expectNear(projectOnPlane({1, 2, 3}, {}), {1, 2, 3});

    EXPECT_FLOAT_EQ(angle(Vector3::right(), Vector3::forward()), 90.0f);
    EXPECT_FLOAT_EQ(angle(Vector3{1, 1, 0}, Vector3{2, 0, 0}), 45.0f);
    EXPECT_FLOAT_EQ(angle(Vector3::up(), Vector3::down()), 180.0f);
    EXPECT_EQ(angle(Vector3{}, Vector3::up()), 0.0f);
    // A steering correction of a few thousandths of a degree must not read as zero.
    EXPECT_NEAR(angle(Vector3{1, 0, 0}, Vector3{1, 1e-4f, 0}), 0.0057296f, 1e-6f);
}

TEST(MathVector, Interpolation) {
    expectNear(lerp(Vector3{}, Vector3{10, 0, 0}, 1.5f), {10, 0, 0});
    expectNear(lerpUnclamped(Vector3{}, Vector3{10, 0, 0}, 1.5f), {15, 0, 0});

    // slerp turns by angle and blends length: right (1) to forward (3), halfway is 45 degrees, length 2.
    expectNear(slerp(Vector3::right(), Vector3::forward() * 3, 0.5f), {std::sqrt(2.0f), 0, std::sqrt(2.0f)});
    // The factor is clamped for both angle and length, so values outside 0 to 1 give the end
    // vectors themselves.
    expectNear(slerp(Vector3::right(), Vector3::forward() * 3, 2.0f), {0, 0, 3});
    expectNear(slerp(Vector3::right(), Vector3::forward() * 3, -1.0f), {1, 0, 0});
    // The zero start has no direction, so the result takes the target's and only the length
    // blends, from 0 to 2.
    expectNear(slerp(Vector3{}, Vector3{2, 0, 0}, 0.5f), {1, 0, 0});
    // Opposite directions: any perpendicular midpoint, but still unit length and at right angles.
    const Vector3 mid = slerp(Vector3::right(), Vector3::left(), 0.5f);
    EXPECT_NEAR(length(mid), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(mid, Vector3::right()), 0.0f, 1e-5f);

    // At most 45 degrees and 0.5 of length per call.
    expectNear(rotateTowards(Vector3::right(), Vector3::forward() * 2, 45, 0.5f),
               {1.5f * kHalfRoot2, 0, 1.5f * kHalfRoot2});
    // Limits larger than the remaining turn and length land on the target without overshooting.
    expectNear(rotateTowards(Vector3::right(), Vector3::forward() * 2, 500, 50), {0, 0, 2});
    // From zero there is no angle to turn through: the result points at the target at once and
    // only its length is limited.
    expectNear(rotateTowards(Vector3{}, Vector3{0, 0, 2}, 10, 0.5f), {0, 0, 0.5f});

    // The distance is 5, so a step of 2 covers 2/5 of (3, 4, 0).
    expectNear(moveTowards(Vector3{}, Vector3{3, 4, 0}, 2), {1.2f, 1.6f, 0});
    expectNear(moveTowards(Vector3{}, Vector3{3, 4, 0}, 10), {3, 4, 0});
    // Distance and step are both zero here, so scaling by step over distance would be 0/0.
    expectNear(moveTowards(Vector3{1, 1, 1}, Vector3{1, 1, 1}, 0), {1, 1, 1});

    const Color c = lerp(Color::black(), Color::white(), 0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(lerp(Color::black(), Color::white(), 7.0f), Color::white());
}

// ---- Rotation ----

TEST(MathQuaternion, EulerTurnsTheLeftHandedWay) {
    struct Case {
        const char* name;
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {"yaw 90: forward to right", {0, 90, 0}, Vector3::forward(), Vector3::right()},
        {"yaw -90: forward to left", {0, -90, 0}, Vector3::forward(), Vector3::left()},
        {"yaw 180: forward to back", {0, 180, 0}, Vector3::forward(), Vector3::back()},
        {"pitch 90: forward to down", {90, 0, 0}, Vector3::forward(), Vector3::down()},
        {"pitch 30", {30, 0, 0}, Vector3::forward(), {0, -0.5f, std::sqrt(0.75f)}},
        {"roll 90: right to up", {0, 0, 90}, Vector3::right(), Vector3::up()},
        // Order: z first, then x, then y. Each case gives another answer in any other order.
        {"x before y", {90, 90, 0}, Vector3::right(), Vector3::back()},
        {"z before y", {0, 90, 90}, Vector3::right(), Vector3::up()},
        {"z before x", {90, 0, 90}, Vector3::right(), Vector3::forward()},
    };
    // To trace "z before y": roll takes right to up, and yaw leaves up alone. With yaw first,
    // right would go to back, which roll leaves alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(Quaternion::fromEuler(c.euler) * c.input, c.expected);
    }

    const Quaternion yaw90 = Quaternion::fromEuler(0, 90, 0);
    // Components are compared directly here, so this also pins the sign, which expectSameRotation
    // lets pass.
    EXPECT_NEAR(yaw90.x, 0.0f, 1e-7f);
    EXPECT_NEAR(yaw90.y, kHalfRoot2, 1e-7f);
    EXPECT_NEAR(yaw90.z, 0.0f, 1e-7f);
    EXPECT_NEAR(yaw90.w, kHalfRoot2, 1e-7f);
    // The axis need not have unit length, and a zero axis gives identity.
    expectSameRotation(Quaternion::angleAxis(90, {0, 2, 0}), yaw90);
    EXPECT_EQ(Quaternion::angleAxis(90, {}), Quaternion::identity());
}

TEST(MathQuaternion, ProductAppliesRightFirst) {
    const Quaternion a = Quaternion::fromEuler(10, 20, 30);
    const Quaternion b = Quaternion::fromEuler(-40, 75, 5);
    const Vector3 v{0.3f, -1.2f, 2.0f};
    expectNear((a * b) * v, a * (b * v));

    const Vector3 e{25, 130, -70};
    expectSameRotation(Quaternion::fromEuler(e), Quaternion::angleAxis(e.y, Vector3::up()) *
                                                     Quaternion::angleAxis(e.x, Vector3::right()) *
                                                     Quaternion::angleAxis(e.z, Vector3::forward()));

    expectSameRotation(a * inverse(a), Quaternion::identity());
    expectNear(inverse(b) * (b * v), v);
    // A zero quaternion has no inverse or direction, and identity keeps the division by its length
    // from spreading NaN.
    EXPECT_EQ(inverse(Quaternion{0, 0, 0, 0}), Quaternion::identity());
    EXPECT_EQ(normalized(Quaternion{0, 0, 0, 0}), Quaternion::identity());
}

TEST(MathQuaternion, EulerRoundTrip) {
    struct Case {
        const char* name;
        Vector3 in;
        Vector3 expected; // what toEuler reports; each in [0, 360)
    };
    // At pitch 90 only yaw minus roll can be recovered, so (90, 30, 40) reads as yaw -10, wrapped
    // to 350. At pitch 270 it is their sum, 30 + 40 = 70. Roll is reported as 0 in both.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}},
        {"all three", {30, 45, 60}, {30, 45, 60}},
        {"negative wraps", {-30, -45, -60}, {330, 315, 300}},
        {"large yaw", {10, 200, 350}, {10, 200, 350}},
        {"over 360", {400, 370, 725}, {40, 10, 5}},
        {"pitched up", {300, 10, 20}, {300, 10, 20}},
        {"near gimbal", {89, 45, 10}, {89, 45, 10}},
        {"near gimbal down", {271, 45, 10}, {271, 45, 10}},
        // Pitch beyond 90 has an equal triple with pitch in range: (180 - x, y + 180, z + 180).
        {"pitch over the top", {120, 10, 20}, {60, 190, 200}},
        // At +-90 yaw and roll share an axis; the turn is reported as yaw alone.
        {"gimbal down, yaw only", {90, 30, 0}, {90, 30, 0}},
        {"gimbal down, yaw and roll", {90, 30, 40}, {90, 350, 0}},
        {"gimbal up, yaw and roll", {270, 30, 40}, {270, 70, 0}},
        {"gimbal as -90", {-90, 0, 15}, {270, 15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::fromEuler(c.in);
        const Vector3 e = q.toEuler();
        // The range needs its own check because expectAngleNear ignores whole turns: -30 or 360
        // would pass there.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        expectAngleNear(e.x, c.expected.x);
        expectAngleNear(e.y, c.expected.y);
        expectAngleNear(e.z, c.expected.z);
        expectSameRotation(Quaternion::fromEuler(e), q);
    }
    // Identity reads as exact zeros, not -0 or 359.99997.
    const Vector3 zero = Quaternion::identity().toEuler();
    EXPECT_EQ(zero, Vector3{});
    // -0 equals 0 in the comparison above, so the sign bit is tested apart.
    EXPECT_FALSE(std::signbit(zero.x));
}

TEST(MathQuaternion, LookRotation) {
    struct Case {
        const char* name;
        Vector3 forward, up;
        Quaternion expected;
    };
    // Up is only a hint and need not be perpendicular: with forward along right, (5, 1, 0) loses
    // its x part and leaves plain up. The rolled case is -90 because a roll of +90 takes right to
    // up, so the reverse takes up to right.
    const Case cases[] = {
        {"forward", Vector3::forward(), Vector3::up(), Quaternion::identity()},
        {"right", Vector3::right(), Vector3::up(), Quaternion::fromEuler(0, 90, 0)},
        {"back", Vector3::back(), Vector3::up(), Quaternion::fromEuler(0, 180, 0)},
        {"diagonal, unnormalised", {3, 0, 3}, Vector3::up(), Quaternion::fromEuler(0, 45, 0)},
        {"down with forward as up", Vector3::down(), Vector3::forward(), Quaternion::fromEuler(90, 0, 0)},
        {"rolled: up leans right", Vector3::forward(), Vector3::right(), Quaternion::fromEuler(0, 0, -90)},
        {"pitched 30 up", {0, 0.5f, std::sqrt(0.75f)}, Vector3::up(), Quaternion::fromEuler(-30, 0, 0)},
        {"up leaning along forward", Vector3::right(), {5, 1, 0}, Quaternion::fromEuler(0, 90, 0)},
        {"zero forward", {}, Vector3::up(), Quaternion::identity()},
        // Forward along up leaves no plane for up to lean in; still a rotation that looks there.
        {"straight up", Vector3::up(), Vector3::up(), Quaternion::fromEuler(-90, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::lookRotation(c.forward, c.up);
        expectSameRotation(q, c.expected);
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
    }

    // Any pair: +z goes to forward, +y stays on up's side of the plane at right angles to it.
    const Vector3 forward{-0.3f, 0.4f, -2.0f};
    const Vector3 up{0.2f, 1.0f, 0.3f};
    const Quaternion q = Quaternion::lookRotation(forward, up);
    expectNear(q * Vector3::forward(), normalized(forward));
    EXPECT_NEAR(dot(q * Vector3::right(), up), 0.0f, 1e-5f);
    // Without this, a result turned half way round the forward axis would pass both checks above.
    EXPECT_GT(dot(q * Vector3::up(), up), 0.0f);
}

TEST(MathQuaternion, FromToRotation) {
    struct Case {
        const char* name;
        Vector3 from, to;
    };
    // Opposite vectors have a zero cross product and any perpendicular axis serves, so the table
    // holds no expected quaternion. The loop checks where the vector lands and how far it turned.
    const Case cases[] = {
        {"quarter turn", Vector3::forward(), Vector3::right()},
        {"opposite", Vector3::forward(), Vector3::back()},
        {"opposite along x", Vector3::right() * 2, Vector3::left()},
        {"same", Vector3::up(), Vector3::up() * 4},
        {"arbitrary", {1, 2, 3}, {-2, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::fromToRotation(c.from, c.to);
        expectNear(q * normalized(c.from), normalized(c.to));
        // The shortest turn: by exactly the angle between them.
        EXPECT_NEAR(angle(Quaternion::identity(), q), angle(c.from, c.to), 1e-2f);
    }
    expectSameRotation(Quaternion::fromToRotation(Vector3::forward(), Vector3::right()),
                       Quaternion::fromEuler(0, 90, 0));
    EXPECT_EQ(Quaternion::fromToRotation({}, Vector3::up()), Quaternion::identity());
}

TEST(MathQuaternion, Interpolation) {
    const Quaternion id = Quaternion::identity();
    const Quaternion yaw90 = Quaternion::fromEuler(0, 90, 0);

    expectSameRotation(slerp(id, yaw90, 0.5f), Quaternion::fromEuler(0, 45, 0));
    // slerp moves at constant angular speed: a quarter of the way is 22.5 degrees (nlerp is not).
    expectSameRotation(slerp(id, yaw90, 0.25f), Quaternion::fromEuler(0, 22.5f, 0));
    expectSameRotation(slerp(id, yaw90, 2.0f), yaw90);
    expectSameRotation(slerp(id, yaw90, -1.0f), id);
    // 270 is -90 the short way round.
    expectSameRotation(slerp(id, Quaternion::fromEuler(0, 270, 0), 0.5f), Quaternion::fromEuler(0, -45, 0));
    // The angle between equal rotations is zero, and so is the sine that slerp's usual weights
    // divide by.
    expectSameRotation(slerp(yaw90, yaw90, 0.3f), yaw90);

    expectSameRotation(nlerp(id, yaw90, 0.5f), Quaternion::fromEuler(0, 45, 0));
    expectSameRotation(nlerp(id, yaw90, 5.0f), yaw90);
    expectSameRotation(nlerp(id, Quaternion::fromEuler(0, 270, 0), 0.5f), Quaternion::fromEuler(0, -45, 0));
    const Quaternion n = nlerp(id, yaw90, 0.25f);
    // A plain blend at 0.25 would have a squared length of about 0.89, so nlerp must rescale its
    // result.
    EXPECT_NEAR(dot(n, n), 1.0f, 1e-6f);

    EXPECT_NEAR(angle(id, yaw90), 90.0f, 1e-3f);
    EXPECT_NEAR(angle(Quaternion::fromEuler(0, 10, 0), Quaternion::fromEuler(0, 350, 0)), 20.0f, 1e-3f);
    // Exact zero is asked for: through acos, a dot product one float step below 1 would read as
    // about 0.04 degrees.
    EXPECT_EQ(angle(yaw90, yaw90), 0.0f);

    expectSameRotation(rotateTowards(id, yaw90, 30), Quaternion::fromEuler(0, 30, 0));
    expectSameRotation(rotateTowards(id, yaw90, 200), yaw90);
    // No angle is left to turn, so a fraction of step over angle must not divide by zero.
    expectSameRotation(rotateTowards(id, id, 5), id);
}
