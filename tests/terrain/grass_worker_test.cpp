/*
 * Checks how splat map weights become grass counts per detail cell, and how grass settings become
 * detail prototypes. GrassFixture fills a splat map with one weight and registers grass entries on
 * chosen layers; UpdateTiles_detailmapThread then writes each entry's detailLayer inside the
 * settings, where the tests read it. The prototype test needs no splat map and compares the result
 * of CreateDetailPrototypes entry by entry.
 */
#include <gtest/gtest.h>

#include "terrain/grass_worker.h"

using namespace terrain;

namespace {
struct GrassFixture {
    LandweaveSettings settings;
    SplatMap splat;
    GrassFixture(int layers, float weight) {
        settings.alphamapResolution.setResolutionInt(129);
        settings.detailResolution.setResolutionInt(65);
        splat.resize(129, layers);
        for (int r = 0; r < 129; r++)
            for (int c = 0; c < 129; c++)
                for (int k = 0; k < layers; k++) splat.at(r, c, k) = weight;
    }
    // The returned reference points into the vector, so a later addGrass may invalidate it.
    PropertiesGrass& addGrass(std::initializer_list<int> layers, float strength = 1) {
        PropertiesGrass g;
        g.strength = strength;
        for (int k : layers) g.applyToSplatTexture[k] = true;
        settings.detailsProperties.push_back(g);
        return settings.detailsProperties.back();
    }
};
} // namespace

TEST(DetailmapStage, CountsRoundHalfToEven) {
    struct Case { float weight, strength; int perPatch; int expected; };
    // The count is weight * strength * perPatch: 0.3125 * 8 = 2.5 goes down to 2 and 0.4375 * 8 =
    // 3.5 goes up to 4. The last row expects 24 with 16 per patch, so a strength above 1 is not
    // clamped.
    const Case cases[] = {{0.3f, 1, 8, 2}, {0.3125f, 1, 8, 2}, {0.4375f, 1, 8, 4}, {1, 1, 8, 8}, {0.5f, 3, 16, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " x " << c.strength << " x " << c.perPatch);
        GrassFixture f(2, c.weight);
        f.settings.detailResolutionIntPerPatch = c.perPatch;
        f.addGrass({0}, c.strength);
        f.addGrass({0, 1}, c.strength);
        UpdateTiles_detailmapThread({}, f.settings, f.splat);
        const auto& one = f.settings.detailsProperties[0].detailLayer;
        const auto& two = f.settings.detailsProperties[1].detailLayer;
        ASSERT_EQ(one.rows(), 65);
        EXPECT_EQ(one.at(0, 0), c.expected);
        EXPECT_EQ(one.at(64, 17), c.expected);
        // With two layers at 2.5 this is 2 + 2 = 4, where rounding the sum would give 5.
        EXPECT_EQ(two.at(31, 64), 2 * c.expected) << "each assigned layer adds its own rounded count";
    }
}

TEST(DetailmapStage, ReadsEveryQthSampleAndIgnoresMissingLayers) {
    GrassFixture f(1, 0);
    // Splat row 20, column 6 feeds detail cell (10, 3); its neighbour (10, 4) reads column 8,
    // which is still 0.
    f.splat.at(2 * 10, 2 * 3, 0) = 1; // q = 128 / 64 = 2
    f.addGrass({0, 5}); // layer 5 does not exist in this splat map
    UpdateTiles_detailmapThread({}, f.settings, f.splat);
    const auto& layer = f.settings.detailsProperties[0].detailLayer;
    EXPECT_EQ(layer.at(10, 3), 8);
    EXPECT_EQ(layer.at(10, 4), 0);

    GrassFixture bare(0, 0); // no texture layers at all
    bare.addGrass({0, 1});
    bare.settings.detailsProperties[0].detailLayer = Grid<int>(65, 65);
    bare.settings.detailsProperties[0].detailLayer.fill(5); // stale counts of the previous tile
    UpdateTiles_detailmapThread({}, bare.settings, bare.splat);
    // ASSERT stops at the first wrong cell instead of reporting up to 4225 of them.
    for (int v : bare.settings.detailsProperties[0].detailLayer.cells()) ASSERT_EQ(v, 0);
}

TEST(DetailPrototypes, PlainGreyWithoutMeshOrTexture) {
    LandweaveSettings s;
    PropertiesGrass plain;
    plain.minScale = 0.5f;
    plain.maxScale = 2;
    PropertiesGrass mesh;
    mesh.prototype.setId({4, 1});
    // The mesh entry has to switch this off: the plain entry keeps the default and comes out as
    // GrassBillboard.
    mesh.billboard = false;
    PropertiesGrass textured;
    textured.prototypeTexture.setId({5, 1});
    s.detailsProperties = {plain, mesh, textured};
    const auto p = CreateDetailPrototypes(s);
    ASSERT_EQ(p.size(), 3u);
    // solidTexture is dereferenced next, so an empty one must end the test here.
    ASSERT_TRUE(p[0].solidTexture);
    EXPECT_EQ(p[0].solidTexture->pixel, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(p[0].usePrototypeMesh);
    EXPECT_EQ(p[0].minHeight, 0.5f);
    EXPECT_EQ(p[0].maxWidth, 2.0f);
    EXPECT_EQ(p[0].renderMode, DetailRenderMode::GrassBillboard);
    EXPECT_TRUE(p[1].usePrototypeMesh);
    EXPECT_EQ(p[1].renderMode, DetailRenderMode::GrassMesh);
    EXPECT_FALSE(p[1].solidTexture);
    EXPECT_FALSE(p[2].usePrototypeMesh);
    EXPECT_EQ(p[2].prototypeTexture.id(), (engine::ObjectId{5, 1}));
}
