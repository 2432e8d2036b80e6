/*
 * Checks that the parts of a terrain sample agree with each other: height within its limits, a
 * unit normal, a steepness equal to the normal's angle from up, and a derivative equal to the
 * measured slope. Most tests take a sampler from a helper and change a copy, so they share
 * nothing. The last one writes to the process-wide settings behind GetTerrainSample and has to put
 * them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/terrain_sample.h"
#include "terrain/terrain_settings.h"

using namespace terrain;

namespace {
TerrainSampler hills(NoiseMethodType type = NoiseMethodType::Perlin3D) {
    TerrainSampler s;
    s.noise.type = type;
    s.noise.frequency = 0.004f;
    s.noise.octaves = 4;
    s.noise.offsetX = 130;
    s.noise.offsetY = 55;
    s.noise.offsetZ = -70;
    s.heightmapMaxHeight = 500;
    s.heightmapSize = 1000;
    return s;
}
} // namespace

TEST(TerrainSample, HeightStaysInTheVolumeAnd2DKindsIgnoreOffsetY) {
    for (NoiseMethodType type : {NoiseMethodType::Perlin3D, NoiseMethodType::Value2D, NoiseMethodType::SimplexGradient2D}) {
        SCOPED_TRACE(static_cast<int>(type));
        TerrainSampler s = hills(type);
        TerrainSampler shifted = s;
        // Only the vertical offset differs between the two samplers. It must leave the 2D kinds
        // exactly equal; Perlin3D is not compared, because there the offset may change the height.
        shifted.noise.offsetY = 4321;
        const bool is2D = type != NoiseMethodType::Perlin3D;
        for (int i = 0; i < 400; i++) {
            // The points run from about -7000 to 7900 in x and from 3000 down to -5400 in z, so
            // negative coordinates are covered too.
            const Vector3 p{i * 37.3f - 7000, 999, i * -21.1f + 3000};
            const TerrainSample a = s.sample(p);
            ASSERT_GE(a.height, 0);
            ASSERT_LE(a.height, 500);
            ASSERT_NEAR(length(a.normal), 1.0f, 1e-5f);
            ASSERT_NEAR(a.steepness, engine::angle(Vector3::up(), a.normal), 1e-2f);
            if (is2D) {
                ASSERT_EQ(a.height, shifted.sample(p).height);
            }
        }
    }
}

TEST(TerrainSample, SlopeMatchesFiniteDifference) {
    const TerrainSampler s = hills();
    for (int i = 0; i < 50; i++) {
        const Vector3 p{i * 91.7f - 2000, 0, i * 13.3f - 300};
        const float h = 0.05f;
        // A central difference over 0.1 m. Floats near 500 are about 0.00003 apart, so rounding
        // adds only some 0.0003 to the slope; a much smaller step would let rounding swamp the
        // result.
        const float dx = (s.sample(p + Vector3{h, 0, 0}).height - s.sample(p - Vector3{h, 0, 0}).height) / (2 * h);
        const float dz = (s.sample(p + Vector3{0, 0, h}).height - s.sample(p - Vector3{0, 0, h}).height) / (2 * h);
        const TerrainSample a = s.sample(p);
        // The tolerance grows with the slope: 0.02 on flat ground, 0.03 at a slope of 0.5.
        EXPECT_NEAR(a.derivative.x, dx, 2e-2f * (1 + std::abs(dx)));
        EXPECT_NEAR(a.derivative.z, dz, 2e-2f * (1 + std::abs(dz)));
    }
}

TEST(TerrainSample, FlatGroundPointsUp) {
    TerrainSampler flat = hills(NoiseMethodType::Value2D);
    flat.noise.frequency = 0; // every point reads lattice cell 0: constant height
    const TerrainSample a = flat.sample({123, 0, -456});
    // The comparison is exact, because a zero slope must give precisely the up vector and no angle
    // at all.
    EXPECT_EQ(a.normal, (Vector3{0, 1, 0}));
    EXPECT_EQ(a.steepness, 0);
}

TEST(TerrainSample, IslandRimFadesBetweenTheRadii) {
    // 3 x 3 tiles of 1000: half the grid is 1500, so the rim runs from 900 to 1200 m.
    TerrainSampler land = hills();
    TerrainSampler island = land;
    island.isIsland = true;
    island.nTilesHorizontal = 3;
    island.islandRadiusMin = 0.6f;
    island.islandRadiusMax = 0.8f;
    for (float angle : {0.0f, 0.7f, 2.0f, -2.9f}) {
        SCOPED_TRACE(angle);
        const Vector3 dir{std::cos(angle), 0, std::sin(angle)};
        // Inside the inner radius the heights must be identical, not just close, so the fade may
        // not touch them.
        for (float d : {0.0f, 300.0f, 899.0f}) EXPECT_EQ(island.sample(dir * d).height, land.sample(dir * d).height);
        // The first distance is slightly past 1200, because rounding in cos and sin could put a
        // point at exactly 1200 just inside the rim.
        for (float d : {1200.5f, 1500.0f, 9000.0f}) EXPECT_EQ(island.sample(dir * d).height, 0.0f);
        // 1050 is midway between 900 and 1200. The factor there is 0.5625, which is 0.75 squared,
        // or (1 - 0.5 * 0.5) squared.
        EXPECT_NEAR(island.sample(dir * 1050).height, land.sample(dir * 1050).height * 0.5625f, 1e-2f);
    }
}

TEST(QuadraticFallofCurve, ValueDerivativeAndDegenerateRadii) {
    // The point is 5 from the origin, inside the inner radius of 10; the next one is 50 away,
    // beyond the outer radius of 20.
    EXPECT_EQ(QuadraticFallofCurve({3, 0, 4}, 10, 20).value, 1.0f);
    EXPECT_EQ(QuadraticFallofCurve({30, 0, 40}, 10, 20).value, 0.0f);
    EXPECT_NEAR(QuadraticFallofCurve({0, 0, -15}, 10, 20).value, 0.5625f, 1e-6f);
    // These points are 13, about 14.2 and 17 from the origin, so they and their probes lie within
    // the fading ring, where the slope is not trivially zero.
    for (Vector3 p : {Vector3{12, 0, 5}, Vector3{-9, 0, -11}, Vector3{0, 0, 17}}) {
        const float h = 1e-2f;
        const NoiseSample s = QuadraticFallofCurve(p, 10, 20);
        const float dx = (QuadraticFallofCurve(p + Vector3{h, 0, 0}, 10, 20).value -
                          QuadraticFallofCurve(p - Vector3{h, 0, 0}, 10, 20).value) / (2 * h);
        const float dz = (QuadraticFallofCurve(p + Vector3{0, 0, h}, 10, 20).value -
                          QuadraticFallofCurve(p - Vector3{0, 0, h}, 10, 20).value) / (2 * h);
        EXPECT_NEAR(s.derivative.x, dx, 1e-3f);
        EXPECT_NEAR(s.derivative.z, dz, 1e-3f);
        EXPECT_EQ(s.derivative.y, 0);
    }
    // An island whose grid width is still 0 has both radii 0: the origin must not turn NaN.
    EXPECT_EQ(QuadraticFallofCurve({0, 0, 0}, 0, 0).value, 1.0f);
    // With equal radii the ring has no width and the curve is a plain step: a distance equal to
    // the radius still counts as inside.
    EXPECT_EQ(QuadraticFallofCurve({5, 0, 0}, 5, 5).value, 1.0f);
    EXPECT_EQ(QuadraticFallofCurve({5.1f, 0, 0}, 5, 5).value, 0.0f);
}

TEST(TerrainSample, GlobalSamplerReadsTheSharedCopies) {
    LandweaveShared& shared = landweaveShared();
    const LandweaveShared saved; // defaults, to restore the process-wide copy
    auto noise = std::make_shared<NoiseSampleSettings>();
    noise->frequency = 0.01f;
    shared._heightmapNoiseSettings = noise;
    shared._heightmapMaxHeight = 200;
    shared._heightmapSize = 500;
    const Vector3 p{17, 0, 33};
    const TerrainSample before = GetTerrainSample(p);
    EXPECT_EQ(before.height, TerrainSampler::fromShared(shared).sample(p).height);
    noise->offsetX = 250; // the same object: the next query sees it without re-copying
    EXPECT_NE(GetTerrainSample(p).height, before.height);

    shared._heightmapNoiseSettings = nullptr; // not initialised yet: default noise, no crash
    TerrainSampler defaults;
    // Only the noise falls back to defaults; the maximum height and the size must still come from
    // the shared copy.
    defaults.heightmapMaxHeight = 200;
    defaults.heightmapSize = 500;
    EXPECT_EQ(GetTerrainSample(p).height, defaults.sample(p).height);
    // The checks above are EXPECTs, which carry on after a failure, so this restore always follows
    // them. An ASSERT would return early and leave the changed values to later tests. A test that
    // sets further shared fields must restore those as well.
    shared._heightmapNoiseSettings = saved._heightmapNoiseSettings;
    shared._heightmapMaxHeight = saved._heightmapMaxHeight;
    shared._heightmapSize = saved._heightmapSize;
}
