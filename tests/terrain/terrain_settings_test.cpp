/*
 * Checks that the settings types keep an enum and the counts derived from it in step, which
 * defaults the records start with, and how RandomizeSettings moves the noise offsets. Unknown
 * values are handled in two ways: Resolution falls back to its smallest size in both enum and
 * count, while TilesLayout keeps the unknown enum value but counts as a single tile.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "terrain/terrain_settings.h"

using namespace terrain;

TEST(Resolution, PropertiesKeepEnumAndCountTogether) {
    struct Case { int enumValue; ResolutionEnum expected; int count; };
    // Enum value n stands for 32 * 2^n + 1 samples, so 2 gives 129 and 5 gives 1025. Values just
    // outside, 6 and -1, fall back to 33.
    const Case cases[] = {{0, ResolutionEnum::_33, 33},    {2, ResolutionEnum::_129, 129},
                          {5, ResolutionEnum::_1025, 1025}, {6, ResolutionEnum::_33, 33},
                          {-1, ResolutionEnum::_33, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enumValue);
        Resolution r;
        // Starts from another size, since 33 is also the default and a setter that ignored bad
        // input would otherwise pass.
        r.setResolution(ResolutionEnum::_513);
        r.setResolution(static_cast<ResolutionEnum>(c.enumValue));
        EXPECT_EQ(r.resolution(), c.expected);
        EXPECT_EQ(r.resolutionInt(), c.count);
    }
    struct IntCase { int count; ResolutionEnum expected; int stored; };
    // A count must match a size exactly: 100 is not rounded to a neighbour such as 65 or 129 but
    // becomes 33.
    const IntCase ints[] = {{65, ResolutionEnum::_65, 65}, {1025, ResolutionEnum::_1025, 1025},
                            {100, ResolutionEnum::_33, 33}, {33, ResolutionEnum::_33, 33},
                            {0, ResolutionEnum::_33, 33}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.count);
        Resolution r;
        r.setResolutionInt(513);
        r.setResolutionInt(c.count);
        EXPECT_EQ(r.resolution(), c.expected);
        EXPECT_EQ(r.resolutionInt(), c.stored);
    }
}

TEST(Resolution, MaxCapsAndMinRaises) {
    Resolution limit;
    limit.setResolutionInt(257);
    Resolution big, small;
    big.setResolutionInt(513);
    small.setResolutionInt(129);
    // Max treats its argument as an upper limit, so the result is the smaller of the two: 513
    // becomes 257 and 129 stays. Min is the reverse, a lower limit that raises 129 to 257 and
    // leaves 1025 alone.
    big.Max(limit);
    small.Max(limit);
    EXPECT_EQ(big.resolutionInt(), 257);
    EXPECT_EQ(big.resolution(), ResolutionEnum::_257);
    EXPECT_EQ(small.resolutionInt(), 129);
    small.Min(limit);
    EXPECT_EQ(small.resolutionInt(), 257);
    big.setResolutionInt(1025);
    big.Min(limit);
    EXPECT_EQ(big.resolutionInt(), 1025);
}

TEST(TilesLayout, SquareGridsAndUnknownValues) {
    struct Case { int value; int side; int total; };
    // The side is 2 * value + 1, so there is always a centre tile, and the total is the side
    // squared: 3 gives 7 and 49. The unknown 7 gives one tile.
    const Case cases[] = {{0, 1, 1}, {1, 3, 9}, {2, 5, 25}, {3, 7, 49}, {4, 9, 81}, {5, 11, 121}, {7, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TilesLayout layout;
        // Set first so that a single tile for an unknown value cannot be a leftover default.
        layout.setLayout(LayoutEnum::_5x5);
        layout.setLayout(static_cast<LayoutEnum>(c.value));
        EXPECT_EQ(static_cast<int>(layout.layout()), c.value) << "an unknown value is kept as given";
        EXPECT_EQ(layout.horizontal(), c.side);
        EXPECT_EQ(layout.vertical(), c.side);
        EXPECT_EQ(layout.total(), c.total);
    }
}

TEST(Settings, DefaultsOfTheRecords) {
    const LandweaveSettings s;
    EXPECT_EQ(s.heightmapSize, 1000);
    EXPECT_EQ(s.heightmapMaxHeight, 500);
    EXPECT_EQ(s.heightmapResolution.resolutionInt(), 33);
    EXPECT_EQ(s.tileLayout.total(), 1);
    ASSERT_TRUE(s.heightmapNoiseSettings);
    EXPECT_EQ(s.heightmapNoiseSettings->type, NoiseMethodType::Perlin3D);
    EXPECT_EQ(s.heightmapNoiseSettings->frequency, 0.001f);
    EXPECT_EQ(s.detailResolutionIntPerPatch, 8);
    EXPECT_TRUE(s.drawTreesAndFoliage);
    const PropertiesGrass grass;
    EXPECT_NEAR(grass.color1.g, 188.0f / 255.0f, 1e-7f);
    EXPECT_EQ(grass.detailLayer.rows(), 0);
    const PropertiesSplatTexture layer;
    EXPECT_FLOAT_EQ(layer.blendCurve.evaluate(0.25f), 0.25f) << "linear 0..1 until the bands rebuild it";
    const ColliderAgent agent;
    EXPECT_EQ(agent.positionCache, (Vector3{0, -100000, 0}));
}

TEST(RandomizeSettings, OffsetsWrapAndLayersShiftTogether) {
    engine::Random::seed(42);
    LandweaveSettings s;
    // Two layers start close to the limits, so that even small shifts carry them over the edge and
    // make them wrap.
    const float treeStart[] = {0, 100, 4990, -4990};
    for (float y : treeStart) {
        PropertiesTree t;
        t.noiseSettings.offsetY = y;
        s.treesProperties.push_back(t);
    }
    s.sceneObjectsProperties.resize(2);
    s.sceneObjectsProperties[1].noiseSettings.offsetY = 2500;
    // Keeps the pointer, not the values, so the comparison below is about which object it is.
    const auto heightBefore = s.heightmapNoiseSettings;

    // Each round goes on from the offsets the last one left, so errors in wrapping would build up
    // and show.
    for (int round = 0; round < 200; round++) {
        const std::vector<PropertiesTree> before = s.treesProperties;
        RandomizeSettings(s);
        EXPECT_EQ(s.heightmapNoiseSettings, heightBefore) << "offsets change in place, on the shared object";
        for (float o : {s.heightmapNoiseSettings->offsetX, s.heightmapNoiseSettings->offsetY,
                        s.heightmapNoiseSettings->offsetZ}) {
            ASSERT_GE(o, -5000);
            ASSERT_LE(o, 4999);
            // The height offsets must be whole numbers from -5000 to 4999. The layer offsets below
            // may also reach 5000 and need not be whole.
            ASSERT_EQ(o, std::floor(o));
        }
        float shift = 0;
        for (size_t i = 0; i < s.treesProperties.size(); i++) {
            const float y = s.treesProperties[i].noiseSettings.offsetY;
            ASSERT_GE(y, -5000);
            ASSERT_LE(y, 5000);
            // Equal shifts modulo the 5000 wrap step.
            const float d = std::fmod(y - before[i].noiseSettings.offsetY + 20000.0f, 5000.0f);
            // The first layer sets the shift that the others must match in this round.
            if (i == 0) shift = d;
            ASSERT_NEAR(d, shift, 1e-2f) << "tree layer " << i;
        }
        for (const auto& o : s.sceneObjectsProperties) {
            ASSERT_GE(o.noiseSettings.offsetY, -5000);
            ASSERT_LE(o.noiseSettings.offsetY, 5000);
        }
    }
}
