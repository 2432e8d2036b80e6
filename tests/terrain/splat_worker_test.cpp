/*
 * Follows splat layers from their settings to the weights painted on the terrain.
 * CreateSplatTexturesBlendCurves adjusts the height bands in place and builds a curve per layer,
 * and UpdateTiles_AlphamapThread then evaluates the layers over a sample grid into a SplatMap. The
 * tests build the curves before they run that stage. Layers are numbered with the height layers
 * first and the steepness layers after them, in both the splat map and the prototypes.
 */
#include <gtest/gtest.h>

#include "terrain/splat_worker.h"

using namespace terrain;

namespace {
PropertiesSplatTexture band(float start, float end) {
    PropertiesSplatTexture layer;
    layer.blendStart = start;
    layer.blendEnd = end;
    return layer;
}

// A samples grid with the given height and steepness everywhere.
TerrainSampleGrid uniformSamples(int size, float height, float steepness) {
    TerrainSampleGrid grid(size, size);
    TerrainSample s;
    s.height = height;
    s.steepness = steepness;
    grid.fill(s);
    return grid;
}
} // namespace

TEST(SplatBlendCurves, BandsAreFixedAndWeightsFollowThem) {
    struct Case { const char* name; float start1, end0; };
    // Overlapping bands stay; separated ones get their inner values exchanged.
    const Case cases[] = {{"overlapping", 0.4f, 0.6f}, {"separated", 0.6f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LandweaveSettings s;
        // The outer values 0.2 and 0.9 are replaced by 0 and 1, so that the layers cover the whole
        // height range. In the separated case the inner values 0.4 and 0.6 swap places, so both
        // cases must end with the same bands, 0 to 0.6 and 0.4 to 1.
        s.splatTexturesHeightness = {band(0.2f, c.end0), band(c.start1, 0.9f)};
        CreateSplatTexturesBlendCurves(s);
        const auto& H = s.splatTexturesHeightness;
        EXPECT_EQ(H[0].blendStart, 0.0f);
        EXPECT_EQ(H[0].blendEnd, 0.6f);
        EXPECT_EQ(H[1].blendStart, 0.4f);
        EXPECT_EQ(H[1].blendEnd, 1.0f);
        struct Point { float height, w0, w1; };
        // The layers share the range 0.4 to 0.6: its middle, 0.5, gives each half, while 0.3 and
        // 0.7 lie outside it and belong to one layer alone. Heights 0 and 1 check that the outer
        // ends do not fade out.
        for (Point p : {Point{0.3f, 1, 0}, Point{0.5f, 0.5f, 0.5f}, Point{0.7f, 0, 1}, Point{0, 1, 0}, Point{1, 0, 1}}) {
            EXPECT_NEAR(H[0].blendCurve.evaluate(p.height), p.w0, 1e-6f) << p.height;
            EXPECT_NEAR(H[1].blendCurve.evaluate(p.height), p.w1, 1e-6f) << p.height;
        }
    }
}

TEST(SplatBlendCurves, HeightWeightsSumToOne) {
    struct Case { const char* name; std::vector<PropertiesSplatTexture> layers; };
    // The last case leaves a gap between 0.2 and 0.35, where no layer would have weight unless the
    // bands were fixed first.
    const Case cases[] = {
        {"one layer", {band(0.3f, 0.5f)}},
        {"three layers", {band(0, 0.4f), band(0.3f, 0.7f), band(0.6f, 1)}},
        {"four, unordered inner bands", {band(0, 0.2f), band(0.35f, 0.5f), band(0.45f, 0.8f), band(0.7f, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LandweaveSettings s;
        s.splatTexturesHeightness = c.layers;
        CreateSplatTexturesBlendCurves(s);
        // Steps of 0.005 that include both ends, 0 and 1.
        for (int i = 0; i <= 200; i++) {
            float sum = 0;
            for (const auto& layer : s.splatTexturesHeightness) sum += layer.blendCurve.evaluate(i / 200.0f);
            ASSERT_NEAR(sum, 1.0f, 1e-5f) << "at " << i / 200.0f;
        }
    }
}

TEST(AlphamapStage, SteepnessTakesItsShareFromTheHeightLayers) {
    LandweaveSettings s;
    s.heightmapResolution.setResolutionInt(129);
    s.alphamapResolution.setResolutionInt(65);
    s.splatTexturesHeightness = {band(0, 0.6f), band(0.4f, 1)};
    // The second band differs from the first on purpose: its own range would give 30 a different
    // weight, yet it must copy the first layer's.
    s.splatTexturesSteepness = {band(20, 40), band(0, 90)};
    CreateSplatTexturesBlendCurves(s);
    struct Case { float steepness, slopeWeight; };
    // In the band from 20 to 40, a steepness of 30 is halfway and weighs 0.5; from 40 upwards the
    // weight stays at 1.
    for (Case c : {Case{0, 0}, Case{30, 0.5f}, Case{40, 1}, Case{75, 1}}) {
        SCOPED_TRACE(c.steepness);
        SplatMap splat;
        // Height 250 is half of the default maximum of 500, where both height layers weigh 0.5. At
        // steepness 30 each keeps 0.5 * (1 - 0.5) = 0.25.
        UpdateTiles_AlphamapThread({}, s, splat, uniformSamples(129, 0.5f * 500, c.steepness));
        ASSERT_EQ(splat.size(), 65);
        ASSERT_EQ(splat.layers(), 4);
        for (int r : {0, 64})
            for (int col : {0, 31}) {
                EXPECT_NEAR(splat.at(r, col, 0), 0.5f * (1 - c.slopeWeight), 1e-6f);
                EXPECT_NEAR(splat.at(r, col, 1), 0.5f * (1 - c.slopeWeight), 1e-6f);
                EXPECT_NEAR(splat.at(r, col, 2), c.slopeWeight, 1e-6f);
                EXPECT_EQ(splat.at(r, col, 3), splat.at(r, col, 2)) << "every steepness layer gets the first's weight";
            }
    }
}

TEST(AlphamapStage, SubsamplesTheGridAndHandlesNoLayers) {
    LandweaveSettings s;
    s.heightmapResolution.setResolutionInt(129);
    // 128 grid steps over 32 splat steps make a stride of 4, so splat [r, c] reads grid [4r, 4c].
    s.alphamapResolution.setResolutionInt(33);
    s.splatTexturesHeightness = {band(0, 0.6f), band(0.4f, 1)};
    CreateSplatTexturesBlendCurves(s);
    TerrainSampleGrid grid = uniformSamples(129, 0, 0);
    grid.at(4 * 5, 4 * 7).height = 500; // read at splat [5, 7]
    grid.at(4 * 5, 4 * 7 + 1).height = 500; // never read
    SplatMap splat;
    UpdateTiles_AlphamapThread({}, s, splat, grid);
    EXPECT_EQ(splat.at(5, 7, 1), 1.0f);
    // Splat column 8 reads grid column 32, which is still at height 0; the raised column 29 falls
    // between two reads.
    EXPECT_EQ(splat.at(5, 8, 1), 0.0f);

    LandweaveSettings bare;
    bare.alphamapResolution.setResolutionInt(33);
    // The splat map still holds two layers from the run above, so this also checks that the stage
    // drops old contents.
    UpdateTiles_AlphamapThread({}, bare, splat, uniformSamples(33, 0, 0));
    EXPECT_EQ(splat.layers(), 0);
    EXPECT_TRUE(splat.weights().empty());
}

TEST(SplatPrototypes, OnePerLayerInLayerOrder) {
    LandweaveSettings s;
    s.splatTexturesHeightness = {band(0, 1), band(0, 1)};
    s.splatTexturesSteepness = {band(0, 1)};
    s.splatTexturesHeightness[1].tileSize = 7;
    s.splatTexturesSteepness[0].diffuseTexture.setId({9, 1});
    const auto prototypes = CreateSplatPrototypes(s);
    ASSERT_EQ(prototypes.size(), 3u);
    EXPECT_EQ(prototypes[1].tileSize, (Vector2{7, 7}));
    // Index 2 is the first steepness layer, after the two height layers.
    EXPECT_EQ(prototypes[2].texture.id(), (engine::ObjectId{9, 1}));
    EXPECT_EQ(prototypes[0].specular, engine::Color::white());
    EXPECT_EQ(prototypes[0].metallic, 0);
}
