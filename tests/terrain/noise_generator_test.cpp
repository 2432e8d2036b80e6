#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <vector>

#include "terrain/noise_generator.h"

using terrain::NoiseGenerator;
using terrain::NoiseMethod;
using terrain::NoiseMethodType;
using terrain::NoiseSample;
using engine::Vector3;

namespace {

enum Dims { D1, D2, D3 };
struct Kind {
    const char* name;
    NoiseMethod method;
    Dims dims;
    bool simplex;
    bool gradient;
};

NoiseSample perlin1D(Vector3 p, float f) { return NoiseGenerator::Perlin1D(p, f); }

const Kind kKinds[] = {
    {"Value1D", &NoiseGenerator::Value1D, D1, false, false},
    {"Value2D", &NoiseGenerator::Value2D, D2, false, false},
    {"Value3D", &NoiseGenerator::Value3D, D3, false, false},
    {"Perlin1D", &perlin1D, D1, false, true},
    {"Perlin2D", &NoiseGenerator::Perlin2D, D2, false, true},
    {"Perlin3D", &NoiseGenerator::Perlin3D, D3, false, true},
    {"SimplexValue1D", &NoiseGenerator::SimplexValue1D, D1, true, false},
    {"SimplexValue2D", &NoiseGenerator::SimplexValue2D, D2, true, false},
    {"SimplexValue3D", &NoiseGenerator::SimplexValue3D, D3, true, false},
    {"Simplex1D", &NoiseGenerator::Simplex1D, D1, true, true},
    {"Simplex2D", &NoiseGenerator::Simplex2D, D2, true, true},
    {"Simplex3D", &NoiseGenerator::Simplex3D, D3, true, true},
};

// Small deterministic generator for test points (the engine generator is tested on its own).
struct PointGen {
    uint32_t state;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
};

Vector3 centralDifference(NoiseMethod m, Vector3 p, float frequency) {
    // Step of a thousandth of a lattice cell: small against the curvature, large against float rounding.
    const float h = 1e-3f / frequency;
    auto d = [&](Vector3 axis) {
        return (m(p + axis * h, frequency).value - m(p - axis * h, frequency).value) / (2 * h);
    };
    return {d({1, 0, 0}), d({0, 1, 0}), d({0, 0, 1})};
}

float smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

TEST(NoiseTables, HashIsTheReferencePermutationDoubled) {
    const int* h = NoiseGenerator::hash;
    EXPECT_EQ((std::vector<int>(h, h + 8)), (std::vector<int>{151, 160, 137, 91, 90, 15, 131, 13}));
    EXPECT_EQ((std::vector<int>(h + 252, h + 256)), (std::vector<int>{215, 61, 156, 180}));
    std::vector<int> first(h, h + 256);
    std::sort(first.begin(), first.end());
    std::vector<int> expected(256);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(first, expected) << "the first half must be a permutation of 0..255";
    EXPECT_TRUE(std::equal(h, h + 256, h + 256));
}

TEST(NoiseTables, GradientsAndMethodIndexing) {
    for (const auto& g : NoiseGenerator::gradients2D) EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y), 1.0f, 1e-6f);
    for (const auto& g : NoiseGenerator::simplexGradients3D) EXPECT_NEAR(std::sqrt(dot(g, g)), 1.0f, 1e-6f);
    // Rows 12..15 of the 3D table repeat four edges so that a 4-bit mask picks evenly.
    EXPECT_EQ(NoiseGenerator::gradients3D[12], NoiseGenerator::gradients3D[0]);
    EXPECT_EQ(NoiseGenerator::gradients3D[15], NoiseGenerator::gradients3D[11]);

    EXPECT_EQ(NoiseGenerator::method(NoiseMethodType::SimplexGradient2D), &NoiseGenerator::Simplex2D);
    EXPECT_EQ(NoiseGenerator::methods[7], &NoiseGenerator::Simplex3D);
    EXPECT_EQ(NoiseGenerator::method(NoiseMethodType::Perlin3D), &NoiseGenerator::Perlin3D);
    // A corrupt type from a scene file must not index past the table.
    EXPECT_EQ(NoiseGenerator::method(static_cast<NoiseMethodType>(8)), &NoiseGenerator::Perlin3D);
    EXPECT_EQ(NoiseGenerator::method(static_cast<NoiseMethodType>(-1)), &NoiseGenerator::Perlin3D);
}

TEST(Noise, NegativeCoordinatesUseTheFloorCell) {
    // -0.25 lies in cell -1 (masked to 255) with fraction 0.75.
    const int* h = NoiseGenerator::hash;
    const float a = static_cast<float>(h[255]);
    const float b = static_cast<float>(h[256]) - a;
    const float expected = (a + b * smooth(0.75f)) * (2.0f / 255.0f) - 1.0f;
    EXPECT_NEAR(NoiseGenerator::Value1D({-0.25f, 0, 0}, 1.0f).value, expected, 1e-5f);
    // Along z for the 2D kinds: the cell below the origin, not the origin's.
    EXPECT_NE(NoiseGenerator::Value2D({0.5f, 0, -0.25f}, 1.0f).value,
              NoiseGenerator::Value2D({0.5f, 0, 0.25f}, 1.0f).value);
}

TEST(Noise, LatticeKindsWrapEvery256Cells) {
    PointGen gen{7};
    for (const Kind& k : kKinds) {
        if (k.simplex) continue; // the simplex kinds mask inside their hash chain, not per axis
        SCOPED_TRACE(k.name);
        for (int i = 0; i < 20; i++) {
            const Vector3 p{gen.next(-3, 3), gen.next(-3, 3), gen.next(-3, 3)};
            const NoiseSample s = k.method(p, 1.0f);
            for (Vector3 shift : {Vector3{256, 0, 0}, Vector3{0, 256, 0}, Vector3{0, 0, -256}}) {
                const NoiseSample t = k.method(p + shift, 1.0f);
                EXPECT_NEAR(t.value, s.value, 2e-4f);
                EXPECT_NEAR(t.derivative.x, s.derivative.x, 2e-3f);
                EXPECT_NEAR(t.derivative.z, s.derivative.z, 2e-3f);
            }
        }
    }
}

TEST(Noise, LatticePointValues) {
    const int* h = NoiseGenerator::hash;
    const float scale = 2.0f / 255.0f;
    // Value noise is the corner hash mapped to -1..1; the lattice walks x, then z, then y.
    EXPECT_NEAR(NoiseGenerator::Value1D({3, 0, 0}, 1).value, h[3] * scale - 1, 1e-6f);
    EXPECT_NEAR(NoiseGenerator::Value2D({3, 9, 7}, 1).value, h[h[3] + 7] * scale - 1, 1e-6f);
    EXPECT_NEAR(NoiseGenerator::Value3D({3, 5, 7}, 1).value, h[h[h[3] + 7] + 5] * scale - 1, 1e-6f);
    EXPECT_NEAR(NoiseGenerator::Value3D({-1, -2, 300}, 1).value, h[h[h[255] + 44] + 254] * scale - 1, 1e-6f);
    // Gradient noise vanishes on every lattice point, at any frequency.
    for (Vector3 p : {Vector3{3, 5, 7}, Vector3{-4, 0, 12}, Vector3{0, 0, 0}}) {
        EXPECT_NEAR(NoiseGenerator::Perlin1D(p, 1).value, 0, 1e-6f);
        EXPECT_NEAR(NoiseGenerator::Perlin2D(p, 1).value, 0, 1e-6f);
        EXPECT_NEAR(NoiseGenerator::Perlin3D(p, 1).value, 0, 1e-6f);
        EXPECT_NEAR(NoiseGenerator::Perlin3D(p * 100, 0.01f).value, 0, 1e-5f);
    }
}

TEST(Noise, TwoDimensionalKindsIgnoreY) {
    PointGen gen{11};
    for (const Kind& k : kKinds) {
        if (k.dims == D3) continue;
        SCOPED_TRACE(k.name);
        for (int i = 0; i < 20; i++) {
            const Vector3 p{gen.next(-50, 50), 0, gen.next(-50, 50)};
            const NoiseSample a = k.method(p, 0.37f);
            const NoiseSample b = k.method({p.x, gen.next(-1000, 1000), p.z}, 0.37f);
            EXPECT_EQ(a.value, b.value);
            EXPECT_EQ(a.derivative, b.derivative);
            EXPECT_EQ(b.derivative.y, 0.0f);
        }
    }
}

TEST(Noise, DerivativeMatchesFiniteDifference) {
    const float frequencies[] = {1.0f, 0.37f, 0.001f, 3.1f};
    PointGen gen{12345};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        for (float frequency : frequencies) {
            SCOPED_TRACE(frequency);
            for (int i = 0; i < 200; i++) {
                const float span = 40.0f / frequency;
                const Vector3 p{gen.next(-span, span), gen.next(-span, span), gen.next(-span, span)};
                const Vector3 analytic = k.method(p, frequency).derivative;
                const Vector3 numeric = centralDifference(k.method, p, frequency);
                // Compare in lattice units so every frequency gets the same tolerance.
                const Vector3 a = analytic / frequency, n = numeric / frequency;
                const float tol = 2e-3f * (1.0f + std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}));
                ASSERT_NEAR(a.x, n.x, tol) << "at " << p.x << ", " << p.y << ", " << p.z;
                ASSERT_NEAR(a.y, n.y, tol) << "at " << p.x << ", " << p.y << ", " << p.z;
                ASSERT_NEAR(a.z, n.z, tol) << "at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
}

TEST(Noise, KindsStayNearUnitRange) {
    PointGen gen{99};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 20000; i++) {
            const float v = k.method({gen.next(-300, 300), gen.next(-300, 300), gen.next(-300, 300)}, 1.0f).value;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // The scales are chosen so that every kind fills roughly -1..1.
        EXPECT_GE(lo, -1.01f);
        EXPECT_LE(hi, 1.01f);
        EXPECT_LT(lo, -0.3f);
        EXPECT_GT(hi, 0.3f);
    }
}

namespace {
NoiseSample constantFive(Vector3, float) { return {5.0f, {1, 2, 3}}; }
NoiseSample frequencyEcho(Vector3, float f) { return {f, {f, 0, 0}}; }
} // namespace

TEST(NoiseSum, OctavesWeightsAndClamp) {
    const Vector3 p{12.5f, 3.25f, -7.75f};
    // octaves 0 and 1: the base sample divided by range 1, clamped.
    for (int octaves : {0, 1}) {
        const NoiseSample base = NoiseGenerator::Perlin3D(p, 0.3f);
        const NoiseSample s = NoiseGenerator::Sum(&NoiseGenerator::Perlin3D, p, 0.3f, octaves, 2, 0.5f);
        EXPECT_EQ(s.value, std::clamp(base.value, -1.0f, 1.0f));
        EXPECT_EQ(s.derivative, base.derivative);
    }
    // Three octaves at 1, 2, 4 with weights 1, 0.5, 0.25 over range 1.75.
    const NoiseSample echo = NoiseGenerator::Sum(&frequencyEcho, p, 1.0f, 3, 2.0f, 0.5f);
    EXPECT_NEAR(echo.value, 1.0f, 1e-6f) << "(1 + 1 + 1) / 1.75 clamps to 1";
    EXPECT_NEAR(echo.derivative.x, 3.0f / 1.75f, 1e-6f) << "the derivative is never clamped";
    const NoiseSample half = NoiseGenerator::Sum(&frequencyEcho, p, 0.1f, 3, 2.0f, 0.5f);
    EXPECT_NEAR(half.value, (0.1f + 0.2f * 0.5f + 0.4f * 0.25f) / 1.75f, 1e-6f);

    const NoiseSample five = NoiseGenerator::Sum(&constantFive, p, 1.0f, 4, 2.0f, 0.5f);
    EXPECT_EQ(five.value, 1.0f);
    EXPECT_NEAR(five.derivative.y, 2.0f, 1e-5f);
    // Cancelling weights must not produce NaN.
    EXPECT_FALSE(std::isnan(NoiseGenerator::Sum(&NoiseGenerator::Value2D, p, 1.0f, 2, 2.0f, -1.0f).value));

    PointGen gen{5};
    for (int i = 0; i < 2000; i++) {
        const float v = NoiseGenerator::Sum(&NoiseGenerator::Simplex3D, {gen.next(-99, 99), 0, gen.next(-99, 99)},
                                            0.7f, 6, 2.3f, 0.8f).value;
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(NoiseSample, ArithmeticKeepsDerivatives) {
    const NoiseSample a{2.0f, {1, 0, 3}};
    const NoiseSample b{-4.0f, {0, 5, 1}};
    const NoiseSample product = a * b;
    EXPECT_EQ(product.value, -8.0f);
    EXPECT_EQ(product.derivative, (Vector3{-4, 10, -10})); // a' b + b' a
    const NoiseSample flipped = 1.0f - a;
    EXPECT_EQ(flipped.value, -1.0f);
    EXPECT_EQ(flipped.derivative, (Vector3{-1, 0, -3}));
    const NoiseSample shifted = (a + 1.0f) * 0.5f;
    EXPECT_EQ(shifted.value, 1.5f);
    EXPECT_EQ(shifted.derivative, (Vector3{0.5f, 0, 1.5f}));
}

TEST(Noise, FourPointFormsEqualTheOnePointForms) {
    PointGen gen{2024};
    for (int i = 0; i < 5000; i++) {
        Vector3 points[4];
        const float frequency = gen.next(0.001f, 3.0f);
        for (Vector3& p : points) p = {gen.next(-700, 700), gen.next(-700, 700), gen.next(-700, 700)};
        if (i % 2) {
            // Four points of one lattice cell, as neighbours along a row usually are.
            const Vector3 base{std::floor(points[0].x * frequency) + 0.1f, std::floor(points[0].y * frequency) + 0.5f,
                               std::floor(points[0].z * frequency) + 0.3f};
            for (int lane = 0; lane < 4; lane++) points[lane] = (base + Vector3{0.2f * lane, 0.1f, -0.05f * lane}) / frequency;
        } else {
            points[3] = {-0.25f, 3.0f, -1e-7f}; // a negative fraction and an exact lattice plane
        }
        NoiseSample four[4], sum[4];
        NoiseGenerator::Perlin3D4(points, frequency, four);
        NoiseGenerator::SumPerlin3D4(points, frequency, 1 + i % 5, 2.1f, 0.45f, sum);
        for (int lane = 0; lane < 4; lane++) {
            const NoiseSample one = NoiseGenerator::Perlin3D(points[lane], frequency);
            ASSERT_EQ(four[lane].value, one.value) << "lane " << lane;
            ASSERT_EQ(four[lane].derivative, one.derivative) << "lane " << lane;
            const NoiseSample s =
                NoiseGenerator::Sum(&NoiseGenerator::Perlin3D, points[lane], frequency, 1 + i % 5, 2.1f, 0.45f);
            ASSERT_EQ(sum[lane].value, s.value);
            ASSERT_EQ(sum[lane].derivative, s.derivative);
        }
    }
}

// ---- Perlin3D against its first form ----
// The ground, the placement layers and saved tiles all depend on Perlin3D's exact bits. This is the first,
// plain scalar form of the one-point call and of Sum over it, kept frozen; a faster form must give the same
// value and derivative bit for bit. Only its floor is written by definition instead of through a 32-bit int,
// which has no cell for the lattice coordinates past 2^31 that many octaves reach.
namespace frozen {

// floor(v) in double, exact for every finite float and a float again; the cell is floor(v) modulo 256, the
// fraction v - floor(v) taken in float as the first form took it. + 0.0 makes floor(-0.0) the integer 0.
struct Lattice {
    int cell;
    float t;
};
Lattice lattice(float v) {
    const double f = std::floor(static_cast<double>(v)) + 0.0;
    return {static_cast<int>(f - 256.0 * std::floor(f / 256.0)), v - static_cast<float>(f)};
}
float lerp(float a, float b, float t) { return a + (b - a) * t; }
float smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float smoothDerivative(float t) { return 30.0f * t * t * (t * (t - 2.0f) + 1.0f); }
float trilinear(const float* q, float su, float sv, float sw) {
    return lerp(lerp(lerp(q[0], q[1], su), lerp(q[2], q[3], su), sv), lerp(lerp(q[4], q[5], su), lerp(q[6], q[7], su), sv),
                sw);
}

NoiseSample perlin3D(Vector3 point, float frequency) {
    const int* hash = NoiseGenerator::hash;
    const Lattice u = lattice(point.x * frequency), v = lattice(point.z * frequency), w = lattice(point.y * frequency);
    const float tu = u.t, tv = v.t, tw = w.t;
    const int cu = u.cell, cv = v.cell, cw = w.cell;
    const int h0 = hash[cu], h1 = hash[cu + 1];
    const int h00 = hash[h0 + cv] + cw, h10 = hash[h1 + cv] + cw, h01 = hash[h0 + cv + 1] + cw, h11 = hash[h1 + cv + 1] + cw;
    const int corners[8] = {hash[h00] & 15,     hash[h10] & 15,     hash[h01] & 15,     hash[h11] & 15,
                            hash[h00 + 1] & 15, hash[h10 + 1] & 15, hash[h01 + 1] & 15, hash[h11 + 1] & 15};
    float gx[8], gy[8], gz[8];
    for (int c = 0; c < 8; c++) {
        const Vector3 g = NoiseGenerator::gradients3D[corners[c]];
        gx[c] = g.x;
        gy[c] = g.y;
        gz[c] = g.z;
    }
    const float tu1 = tu - 1.0f, tv1 = tv - 1.0f, tw1 = tw - 1.0f;
    float q[8];
    q[0] = gx[0] * tu + gy[0] * tw + gz[0] * tv;
    q[1] = gx[1] * tu1 + gy[1] * tw + gz[1] * tv;
    q[2] = gx[2] * tu + gy[2] * tw + gz[2] * tv1;
    q[3] = gx[3] * tu1 + gy[3] * tw + gz[3] * tv1;
    q[4] = gx[4] * tu + gy[4] * tw1 + gz[4] * tv;
    q[5] = gx[5] * tu1 + gy[5] * tw1 + gz[5] * tv;
    q[6] = gx[6] * tu + gy[6] * tw1 + gz[6] * tv1;
    q[7] = gx[7] * tu1 + gy[7] * tw1 + gz[7] * tv1;
    const float su = smooth(tu), sv = smooth(tv), sw = smooth(tw);
    const float du = smoothDerivative(tu), dv = smoothDerivative(tv), dw = smoothDerivative(tw);
    const float x00 = lerp(q[0], q[1], su), x10 = lerp(q[2], q[3], su);
    const float x01 = lerp(q[4], q[5], su), x11 = lerp(q[6], q[7], su);
    const float y0 = lerp(x00, x10, sv), y1 = lerp(x01, x11, sv);
    const float slopeU = lerp(lerp(q[1] - q[0], q[3] - q[2], sv), lerp(q[5] - q[4], q[7] - q[6], sv), sw);
    const float slopeV = lerp(x10 - x00, x11 - x01, sw);
    const float slopeW = y1 - y0;
    NoiseSample s;
    s.value = lerp(y0, y1, sw);
    s.derivative.x = (trilinear(gx, su, sv, sw) + slopeU * du) * frequency;
    s.derivative.y = (trilinear(gy, su, sv, sw) + slopeW * dw) * frequency;
    s.derivative.z = (trilinear(gz, su, sv, sw) + slopeV * dv) * frequency;
    return s;
}

NoiseSample sum(Vector3 point, float frequency, int octaves, float lacunarity, float persistence) {
    NoiseSample total = perlin3D(point, frequency);
    float amplitude = 1.0f;
    float range = 1.0f;
    for (int o = 1; o < octaves; o++) {
        frequency *= lacunarity;
        amplitude *= persistence;
        range += amplitude;
        total = total + perlin3D(point, frequency) * amplitude;
    }
    total = total * (range != 0.0f ? 1.0f / range : 1.0f);
    total.value = engine::clamp(total.value, -1.0f, 1.0f);
    return total;
}

} // namespace frozen

namespace {
// Bits, not values: -0 against +0 would pass EXPECT_EQ on floats yet still be a change.
std::array<uint32_t, 4> bitsOf(NoiseSample s) {
    std::array<uint32_t, 4> bits;
    std::memcpy(&bits[0], &s.value, 4);
    std::memcpy(&bits[1], &s.derivative.x, 4);
    std::memcpy(&bits[2], &s.derivative.y, 4);
    std::memcpy(&bits[3], &s.derivative.z, 4);
    return bits;
}
} // namespace

TEST(NoisePerlin3D, EqualsTheFrozenFormBitForBit) {
    PointGen gen{77};
    int vanishedOnTheLattice = 0;
    for (int i = 0; i < 100000; i++) {
        float frequency = gen.next(0.0005f, 4.0f);
        Vector3 p{gen.next(-3000, 3000), gen.next(-3000, 3000), gen.next(-3000, 3000)};
        switch (i % 5) {
        case 1: // exact lattice points, where every fraction is 0 and t - 1 is -1
            frequency = 1.0f / static_cast<float>(1 << (i % 7));
            p = {std::floor(p.x) / frequency, std::floor(p.y) / frequency, std::floor(p.z) / frequency};
            break;
        case 2: // just either side of cell planes, negative ones included
            p = {std::floor(p.x * frequency) / frequency, -1e-7f * (i % 3), std::nextafter(std::floor(p.z), -1e9f)};
            break;
        case 3: // negative zero and tiny negative fractions
            p = {-0.0f, -1e-30f, -0.25f / frequency};
            break;
        case 4: // a terrain-sized range at the usual ground frequencies
            frequency = gen.next(0.0005f, 0.05f);
            break;
        default: break;
        }
        const NoiseSample sample = NoiseGenerator::Perlin3D(p, frequency);
        ASSERT_EQ(bitsOf(sample), bitsOf(frozen::perlin3D(p, frequency)))
            << "point " << p.x << ", " << p.y << ", " << p.z << " frequency " << frequency;
        if (i % 5 == 1) vanishedOnTheLattice += sample.value == 0.0f; // -0 counts: 0 on every lattice point
        const int octaves = 1 + i % 8;
        const float lacunarity = gen.next(1.5f, 3.0f), persistence = gen.next(0.2f, 0.8f);
        ASSERT_EQ(bitsOf(NoiseGenerator::Sum(&NoiseGenerator::Perlin3D, p, frequency, octaves, lacunarity, persistence)),
                  bitsOf(frozen::sum(p, frequency, octaves, lacunarity, persistence)))
            << "point " << p.x << ", " << p.y << ", " << p.z << " frequency " << frequency << " octaves " << octaves;
    }
    // The lattice case is only worth its fifth of the points if they really are lattice points (all three
    // fractions 0, t - 1 exactly -1): gradient noise must vanish on every one of them.
    EXPECT_EQ(vanishedOnTheLattice, 100000 / 5);
    // Weights that cancel (persistence -1) keep the unscaled sum on both forms.
    const Vector3 p{12.3f, -4.5f, 6.7f};
    EXPECT_EQ(bitsOf(NoiseGenerator::Sum(&NoiseGenerator::Perlin3D, p, 0.3f, 2, 2.0f, -1.0f)),
              bitsOf(frozen::sum(p, 0.3f, 2, 2.0f, -1.0f)));
}

// ---- Far from the origin ----
// The lattice coordinate is point * frequency, and octave o multiplies the frequency by lacunarity^o: 32 octaves
// at lacunarity 2 carry an ordinary ground point past 2^31 cells, 64 past 2^63. Every kind must stay finite
// there, and the four-lane and one-point forms must keep agreeing with the first form.

namespace {
bool finite(NoiseSample s) {
    return std::isfinite(s.value) && std::isfinite(s.derivative.x) && std::isfinite(s.derivative.y) &&
           std::isfinite(s.derivative.z);
}
} // namespace

TEST(NoisePerlin3D, FarCoordinatesAndHighOctaveSumsMatchTheFrozenForm) {
    struct Case {
        const char* name;
        Vector3 point;
        float frequency;
        int octaves;
        float lacunarity;
    };
    const Case cases[] = {
        {"largest floats below 2^31 (cell 128)", {2147483520.0f, 17.5f, -2147483520.0f}, 1.0f, 1, 2.0f},
        {"exactly 2^31 and -2^31", {2147483648.0f, -2147483648.0f, 0.5f}, 1.0f, 1, 2.0f},
        {"a few 2^32 cells out", {6.5e9f, -1.2e10f, 3.3e9f}, 1.0f, 1, 2.0f},
        {"ground point at a far frequency", {123.4f, 17.5f, -987.6f}, 3e7f, 1, 2.0f},
        {"past 2^63, beyond any 64-bit integer", {1e20f, -3e25f, 7e30f}, 1.0f, 1, 2.0f},
        {"near the largest float", {3e38f, -3e38f, 1e38f}, 1.0f, 1, 2.0f},
        {"32 octaves at lacunarity 2", {123.4f, 17.5f, -987.6f}, 0.003f, 32, 2.0f},
        {"64 octaves at lacunarity 2", {-4321.5f, 0.0f, 812.25f}, 0.003f, 64, 2.0f},
        {"100 octaves at lacunarity 2", {123.4f, 17.5f, -987.6f}, 0.003f, 100, 2.0f},
        {"40 octaves at the ground's frequency", {2500.0f, 0.0f, -1250.0f}, 0.001f, 40, 2.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three neighbours besides the point, so the four-lane forms see far lanes beside each other.
        const Vector3 points[4] = {c.point, c.point + Vector3{0.25f, 0, 0}, c.point + Vector3{0, 0, -0.5f},
                                   c.point * 0.5f};
        NoiseSample four[4], fourSums[4];
        NoiseGenerator::Perlin3D4(points, c.frequency, four);
        NoiseGenerator::SumPerlin3D4(points, c.frequency, c.octaves, c.lacunarity, 0.5f, fourSums);
        for (int lane = 0; lane < 4; lane++) {
            SCOPED_TRACE(lane);
            const NoiseSample one = NoiseGenerator::Perlin3D(points[lane], c.frequency);
            const NoiseSample sum =
                NoiseGenerator::Sum(&NoiseGenerator::Perlin3D, points[lane], c.frequency, c.octaves, c.lacunarity, 0.5f);
            EXPECT_TRUE(finite(one));
            EXPECT_TRUE(finite(sum));
            EXPECT_EQ(bitsOf(one), bitsOf(frozen::perlin3D(points[lane], c.frequency)));
            EXPECT_EQ(bitsOf(sum), bitsOf(frozen::sum(points[lane], c.frequency, c.octaves, c.lacunarity, 0.5f)));
            EXPECT_EQ(bitsOf(four[lane]), bitsOf(one));
            EXPECT_EQ(bitsOf(fourSums[lane]), bitsOf(sum));
        }
        for (const Kind& k : kKinds) {
            SCOPED_TRACE(k.name);
            EXPECT_TRUE(finite(k.method(c.point, c.frequency)));
            EXPECT_TRUE(finite(NoiseGenerator::Sum(k.method, c.point, c.frequency, c.octaves, c.lacunarity, 0.5f)));
        }
    }
}

TEST(Noise, FarLatticeCoordinatesKeepTheirCell) {
    // Every float from 2^24 up is a whole number, so a far coordinate is a lattice point whose cell is its value
    // modulo 256: the lattice kinds must give there exactly what they give at that near cell.
    struct Case {
        float far, near;
    };
    const Case coordinates[] = {
        {2147483520.0f, 128},  // 2^31 - 128, the largest float a 32-bit int holds
        {-2147483520.0f, 128}, // -2^31 + 128
        {1073741952.0f, 128},  // 2^30 + 128
        {2147483648.0f, 0},    // 2^31
        {-2147483648.0f, 0},   // -2^31
        {2147484416.0f, 0},    // 2^31 + 3 * 256
        {1e20f, 0},            // past 2^63: a multiple of 256
        {-3e38f, 0},
    };
    for (const Kind& k : kKinds) {
        if (k.simplex) continue; // the simplex kinds skew their lattice, so a far point is no lattice point there
        SCOPED_TRACE(k.name);
        for (const Case& x : coordinates) {
            for (const Case& z : coordinates) {
                const Case& y = coordinates[(&z - coordinates + 3) % std::size(coordinates)];
                SCOPED_TRACE(testing::Message() << x.far << ", " << y.far << ", " << z.far);
                const NoiseSample far = k.method({x.far, y.far, z.far}, 1.0f);
                const NoiseSample near = k.method({x.near, y.near, z.near}, 1.0f);
                ASSERT_TRUE(finite(far));
                ASSERT_EQ(bitsOf(far), bitsOf(near));
            }
        }
    }
}

TEST(Noise, CoordinatesPastTheFloatRangeStayFinite) {
    // point * frequency overflows to infinity: no cell exists, and none of the conversions may see it.
    const Vector3 far{3e38f, -3e38f, 3e38f};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(std::isfinite(k.method(far, 4.0f).value));
    }
    const Vector3 points[4] = {far, -far, {1, 2, 3}, {std::numeric_limits<float>::infinity(), 0, 0}};
    NoiseSample four[4];
    NoiseGenerator::Perlin3D4(points, 4.0f, four);
    for (int lane = 0; lane < 4; lane++) {
        SCOPED_TRACE(lane);
        EXPECT_EQ(bitsOf(four[lane]), bitsOf(NoiseGenerator::Perlin3D(points[lane], 4.0f)));
        EXPECT_TRUE(std::isfinite(four[lane].value));
    }
}
