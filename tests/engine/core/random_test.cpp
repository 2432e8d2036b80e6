#include "engine/core/random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using engine::Random;
using engine::SeededRandom;

// Terrain tiles are rebuilt from seeds on every machine, so the raw sequence is pinned. These values
// come from an independent implementation of splitmix64 seeding and xoshiro256**; if they change,
// every saved world's terrain changes with them.
TEST(SeededRandom, SequenceIsPinned) {
    SeededRandom bits(42);
    EXPECT_EQ(bits.nextBits(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(bits.nextBits(), 0x6104d9866d113a7eull);
    EXPECT_EQ(bits.nextBits(), 0xae17533239e499a1ull);

    struct Case {
        uint64_t seed;
        int lo, hi;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {42, 0, 100, {8, 37, 68, 92, 99, 76, 71, 85}},
        {0, -5, 5, {1, 2, -4, -1, 2, 4, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        SeededRandom random(c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(random.next(c.lo, c.hi));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(SeededRandom, SameSeedSameNumbersCopiesIndependent) {
    SeededRandom a(7), b(7), other(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint64_t x = a.nextBits();
        EXPECT_EQ(x, b.nextBits());
        differs |= x != other.nextBits();
    }
    EXPECT_TRUE(differs);

    SeededRandom copy = a;
    const uint64_t fromCopy = copy.nextBits();
    EXPECT_EQ(a.nextBits(), fromCopy);
}

TEST(SeededRandom, IntegersStayInRangeAndCoverIt) {
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {{0, 1}, {0, 7}, {-3, 3}, {1000, 1010}, {-10, -4}};
    SeededRandom random(123);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int n = random.next(c.lo, c.hi);
            ASSERT_GE(n, c.lo);
            ASSERT_LT(n, c.hi);
            seen.insert(n);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo);
    }

    // Empty or reversed ranges give lo; the widest range neither overflows nor leaves it.
    EXPECT_EQ(random.next(5, 5), 5);
    EXPECT_EQ(random.next(5, -2), 5);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int n = random.next(INT_MIN, INT_MAX);
        EXPECT_LT(n, INT_MAX);
        negative |= n < 0;
        positive |= n > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(SeededRandom, IntegersAreUniform) {
    // 3 does not divide 2^32, which is where a plain modulo or multiply would show a bias; with
    // a fixed seed these counts are exact, the bounds only say "flat".
    SeededRandom random(99);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) ++counts[random.next(0, 3)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(SeededRandom, FloatsAreHalfOpen) {
    SeededRandom random(5);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double d = random.nextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        sum += d;
        const float f = random.nextFloat(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 3.0f);
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    EXPECT_EQ(random.nextFloat(4.0f, 4.0f), 4.0f);
    // A range so wide that lo + span*u rounds up to hi must still stay below hi.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(random.nextFloat(1e8f, 1e8f + 8.0f), 1e8f + 8.0f);
}

TEST(Random, SeedRestartsTheSharedSequence) {
    Random::seed(2024);
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::value());
    Random::seed(2024);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::value(), first[i]);
}

TEST(Random, RangesHoldTheirEnds) {
    Random::seed(1);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        const int n = Random::range(-2, 2);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 2);

        const float f = Random::range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        // Given high to low, the result still lies between the two.
        const float r = Random::range(3.0f, -1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 3.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(Random::range(4, 4), 4);
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, PointsFillTheUnitBall) {
    Random::seed(3);
    engine::Vector3 mean;
    int octants[8] = {};
    int outerShell = 0;
    const int n = 8000;
    for (int i = 0; i < n; ++i) {
        const engine::Vector3 p = Random::pointInUnitSphere();
        ASSERT_LE(engine::sqrLength(p), 1.0f);
        mean += p / n;
        ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
        // Uniform in volume: the shell beyond radius 0.5^(1/3) holds half the points.
        outerShell += std::sqrt(engine::sqrLength(p)) > 0.7937005f;
    }
    EXPECT_NEAR(std::sqrt(engine::sqrLength(mean)), 0.0f, 0.05f);
    for (int c : octants) EXPECT_NEAR(c, n / 8, 150);
    EXPECT_NEAR(outerShell, n / 2, 250);

    for (int i = 0; i < 1000; ++i) {
        const engine::Vector2 p = Random::pointInUnitCircle();
        ASSERT_LE(engine::dot(p, p), 1.0f);
    }
}
