/*
 * Runs the scene object stage and the tree stage directly on small hand-made settings and checks
 * what they place on one tile. The fixture owns the settings, the ground sampler and the splat
 * map; a test adds kinds, adjusts them, then calls `objects()` and `trees()` on a tile corner.
 * Where trees must avoid objects, the object list of the same tile is passed on to `trees()`.
 * Expected results come from comparing runs, from geometric rules with bounds, or from replaying
 * the random draws in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "terrain/placement_worker.h"

using namespace terrain;

namespace {

// Lies on neither tile used below, so the free start circle stays out of play unless a test passes
// another player position.
constexpr Vector3 kFarAway{50000, 0, 50000};

// Gives a reference an id without creating any object behind it. The fixture numbers object kinds
// from 1 and tree kinds from 100, so the two do not collide in these small tests.
Ref<engine::SceneObject> someTemplate(uint32_t index) {
    Ref<engine::SceneObject> ref;
    ref.setId({index, 1});
    return ref;
}

struct PlacementFixture {
    LandweaveSettings settings;
    TerrainSampler sampler;
    SplatMap splat;

    // Flat ground (a value kind at frequency 0 reads one lattice cell everywhere) and a splat map whose
    // layer 0 has weight 1, layer 1 weight `secondWeight`.
    explicit PlacementFixture(float secondWeight = 0) {
        // Flat ground also keeps slope out of the result: with steepness 0 and equal heights, only
        // weights, borders, distances and the start circle decide.
        sampler.noise.type = NoiseMethodType::Value2D;
        sampler.noise.frequency = 0;
        // Copied once here, so a test that later changes these two settings must change the
        // sampler as well.
        sampler.heightmapMaxHeight = settings.heightmapMaxHeight;
        sampler.heightmapSize = settings.heightmapSize;
        // Only layers 0 and 1 exist, so a kind flagged for layer 5 or 7 points past the map.
        splat.resize(33, 2);
        for (int r = 0; r < 33; r++)
            for (int c = 0; c < 33; c++) {
                splat.at(r, c, 0) = 1;
                splat.at(r, c, 1) = secondWeight;
            }
    }
    // Changes the ground only. The splat weights stay as the constructor set them and do not
    // follow the new slopes.
    void hilly() {
        sampler.noise.type = NoiseMethodType::Perlin3D;
        sampler.noise.frequency = 0.01f;
        sampler.noise.octaves = 3;
    }
    // The returned reference points into the settings list, and adding another object kind can
    // move that list. Finish adjusting one kind before adding the next.
    PropertiesSceneObject& addObject(float density, float radius, std::initializer_list<int> layers = {0}) {
        PropertiesSceneObject o;
        o.prototype = someTemplate(static_cast<uint32_t>(settings.sceneObjectsProperties.size() + 1));
        o.density = density;
        o.minDistance = radius;
        // A fixed scale of 1 keeps an object's radius equal to `minDistance`, which the border and
        // overlap checks rely on.
        o.minScale = o.maxScale = 1;
        o.maxSteepness = 90;
        for (int k : layers) o.applyToSplatTexture[k] = true;
        settings.sceneObjectsProperties.push_back(o);
        return settings.sceneObjectsProperties.back();
    }
    // Leaves the scale range at its defaults, so a tree's radius is `minDistance` times its own
    // scale, unlike that of objects. The returned reference has the same limit as the one from
    // `addObject`.
    PropertiesTree& addTree(float density, float radius, std::initializer_list<int> layers = {0}) {
        PropertiesTree t;
        t.prototype = someTemplate(100 + static_cast<uint32_t>(settings.treesProperties.size()));
        t.density = density;
        t.minDistance = radius;
        for (int k : layers) t.applyToSplatTexture[k] = true;
        settings.treesProperties.push_back(t);
        return settings.treesProperties.back();
    }
    // Runs the stage on the calling thread, so the list is finished on return. `tile` is the
    // corner with the lowest x and z, and the default stop token never asks for a stop.
    std::vector<SceneObjectToBePlaced> objects(Vector3 tile, Vector3 player = kFarAway, std::stop_token stop = {}) {
        std::vector<SceneObjectToBePlaced> out;
        UpdateTiles_sceneObjectsPlacementThread(stop, settings, sampler, out, splat, tile, player);
        return out;
    }
    // Parallel lists: entry i of both describes the same tree, and the tests index them together.
    struct Trees {
        std::vector<TreeInstance> instances;
        std::vector<TreeInfo> records;
    };
    // With the default empty `placed`, trees have only each other to avoid.
    Trees trees(Vector3 tile, const std::vector<SceneObjectToBePlaced>& placed = {}, Vector3 player = kFarAway,
                std::stop_token stop = {}) {
        Trees out;
        UpdateTiles_treesPlacementThread(stop, settings, sampler, out.instances, splat, placed, tile, player,
                                         out.records);
        return out;
    }
};

// Corners of two neighbouring 1000-unit tiles that share the edge x = 500. The first spans -500 to
// 500 on x and z, so its centre is the origin.
const Vector3 kTile00{-500, 0, -500};
const Vector3 kTile10{500, 0, -500};

} // namespace

// For a length of 1000 the count equals the density. A density too small for one candidate gives
// 0, and so does a negative one.
TEST(Placement, CandidateCounts) {
    EXPECT_EQ(placementCandidateCount(1000, 500), 500);
    EXPECT_EQ(placementCandidateCount(1000, 0.5f), 0);
    EXPECT_EQ(placementCandidateCount(1000, 400), 400);
    EXPECT_EQ(placementCandidateCount(1000, -3), 0);
    EXPECT_EQ(placementCandidateCount(1000, 1e30f), 100000000) << "bounded, not undefined";
}

// Holds because each run starts from a fixed seed, and because flat ground and constant weights
// reject the same candidates on both tiles. Exact comparison works since x and z are drawn as
// whole numbers, so subtracting the corner loses nothing.
TEST(Placement, EveryTileGetsTheSamePatternRelativeToItsCorner) {
    PlacementFixture f;
    f.addObject(300, 2);
    f.addTree(500, 2);
    const auto a = f.objects(kTile00);
    const auto b = f.objects(kTile10);
    // Guards against a pass on empty lists, which would also be equal.
    ASSERT_GT(a.size(), 100u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].position - kTile00, b[i].position - kTile10);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
        EXPECT_EQ(a[i].scale, b[i].scale);
    }
    // Each tile gets its own objects, since a tree's acceptance depends on them; the two object
    // lists must match before the trees can.
    const auto ta = f.trees(kTile00, a);
    const auto tb = f.trees(kTile10, b);
    ASSERT_GT(ta.instances.size(), 100u);
    ASSERT_EQ(ta.instances.size(), tb.instances.size());
    for (size_t i = 0; i < ta.instances.size(); i++) {
        EXPECT_EQ(ta.instances[i].position, tb.instances[i].position) << "tile-relative already";
        EXPECT_EQ(ta.records[i].worldPosition - kTile00, tb.records[i].worldPosition - kTile10);
    }
    // Running a tile again restarts the generators: the same result, not a continuation.
    EXPECT_EQ(f.objects(kTile00).size(), a.size());
    EXPECT_EQ(f.objects(kTile00)[7].position, a[7].position);
}

TEST(Placement, SplatWeightNoiseLayerAndFlagsDecide) {
    struct Case { const char* name; std::initializer_list<int> layers; float secondWeight; bool blockingNoise;
                  float minShare, maxShare; };
    // The shares are bounds on accepted candidates out of 1000. Weight 0.5 expects 500 with a
    // standard deviation near 16, so 420 to 580 is about five deviations each way. Weight 1 may
    // fall slightly short of 1 because candidates whose radius crosses the border are dropped.
    const Case cases[] = {
        {"no flag selects a layer", {}, 0, false, 0, 0},
        {"weight 0", {1}, 0, false, 0, 0},
        {"weight 0.5", {1}, 0.5f, false, 0.42f, 0.58f},
        {"weight 1", {0}, 0, false, 0.97f, 1.0f},
        {"flags past the map", {5, 7}, 0, false, 0, 0},
        {"noise layer above its threshold nowhere", {0}, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementFixture f(c.secondWeight);
        PropertiesSceneObject& o = f.addObject(1000, 1, c.layers);
        // With overlap allowed, neighbours reject nothing and the share reflects the weight and
        // noise rules.
        o.preventMeshOverlap = false;
        PropertiesTree& t = f.addTree(1000, 1, c.layers);
        t.preventMeshOverlap = false;
        if (c.blockingNoise) {
            // threshold 1: the ramp starts at the top of the range, so the density is 0 below it.
            o.useNoiseLayer = t.useNoiseLayer = true;
            o.noiseSettings.threshold = t.noiseSettings.threshold = 1;
            o.noiseSettings.frequency = t.noiseSettings.frequency = 0.05f;
        }
        const float objects = static_cast<float>(f.objects(kTile00).size()) / 1000;
        const float trees = static_cast<float>(f.trees(kTile00).instances.size()) / 1000;
        EXPECT_GE(objects, c.minShare);
        EXPECT_LE(objects, c.maxShare);
        EXPECT_GE(trees, c.minShare);
        EXPECT_LE(trees, c.maxShare);
    }
}

TEST(Placement, BorderAndOverlapRules) {
    PlacementFixture f;
    f.addObject(2000, 3);
    f.addTree(2000, 3);
    const auto objects = f.objects(kTile10);
    const auto trees = f.trees(kTile10, objects);
    ASSERT_GT(objects.size(), 50u);
    ASSERT_GT(trees.instances.size(), 50u);
    // The whole circle must fit, not just its centre: with radius 3 on this tile, x may run from
    // 503 to 1497.
    auto insideBorder = [&](Vector3 p, float radius) {
        return p.x - radius >= kTile10.x && p.x + radius <= kTile10.x + 1000 && p.z - radius >= kTile10.z &&
               p.z + radius <= kTile10.z + 1000;
    };
    for (size_t i = 0; i < objects.size(); i++) {
        ASSERT_TRUE(insideBorder(objects[i].position, 3));
        // Two objects of radius 3 must be at least 6 apart; the small allowance covers float
        // rounding.
        for (size_t j = 0; j < i; j++) ASSERT_GE(distance(objects[i].position, objects[j].position), 6 - 1e-3f);
    }
    for (size_t i = 0; i < trees.records.size(); i++) {
        // With scales from 0.8 to 1.2 the radius runs from 2.4 to 3.6, so the largest tree keeps
        // 6.6 from an object.
        const float radius = trees.instances[i].widthScale * 3;
        ASSERT_TRUE(insideBorder(trees.records[i].worldPosition, radius));
        for (const auto& o : objects)
            ASSERT_GE(distance(trees.records[i].worldPosition, o.position), radius + 3 - 1e-3f) << "trees avoid objects";
        // Example: trees of scale 1 and 1.2 have radii 3 and 3.6, so they must be 0.0066 of a tile
        // apart.
        for (size_t j = 0; j < i; j++) {
            // Tree against tree in tile units; on flat ground the normalised heights are equal.
            const float reach = (radius + trees.instances[j].widthScale * 3) / 1000;
            ASSERT_GE(distance(trees.instances[i].position, trees.instances[j].position), reach - 1e-6f);
        }
    }

    // Without overlap prevention the same density does overlap.
    f.settings.sceneObjectsProperties[0].preventMeshOverlap = false;
    const auto crowded = f.objects(kTile10);
    EXPECT_GT(crowded.size(), objects.size());
    bool anyOverlap = false;
    for (size_t i = 0; i < crowded.size() && !anyOverlap; i++)
        for (size_t j = 0; j < i && !anyOverlap; j++) anyOverlap = distance(crowded[i].position, crowded[j].position) < 6;
    // Shows that the spacing found earlier came from the rule and not from candidates that
    // happened to lie far apart.
    EXPECT_TRUE(anyOverlap);
}

TEST(Placement, StartCircleIsKeptFree) {
    PlacementFixture f;
    f.settings.playerStartupFreeRadius = 120;
    // 3000 candidates on a square of 1000 units put about 34 within 60 units of the origin, so
    // without the free circle one that near is to be expected.
    f.addObject(3000, 1).preventMeshOverlap = false;
    f.addTree(3000, 1).preventMeshOverlap = false;
    // Height is ignored. An empty list gives 1e9, which would pass the lower bound of 120 but
    // fails the later checks for less than 60.
    auto nearestToOrigin = [](const std::vector<Vector3>& points) {
        float best = 1e9f;
        for (Vector3 p : points) best = std::min(best, std::sqrt(p.x * p.x + p.z * p.z));
        return best;
    };
    auto positions = [&](Vector3 player) {
        std::vector<Vector3> objects, trees;
        const auto placed = f.objects(kTile00, player);
        for (const auto& o : placed) objects.push_back(o.position);
        // Tile (0, 0) is centred on the origin, so the tile-centre rule of trees is the origin too.
        for (const auto& t : f.trees(kTile00, placed, player).records) trees.push_back(t.worldPosition);
        return std::pair{nearestToOrigin(objects), nearestToOrigin(trees)};
    };
    // The player's position only switches the rule on by being on the tile; the free circle is
    // still expected around the origin, not around (3, 0, -4).
    const auto onTile = positions({3, 0, -4});
    EXPECT_GE(onTile.first, 120);
    EXPECT_GE(onTile.second, 120 - 1e-2f);
    const auto elsewhere = positions(kFarAway);
    EXPECT_LT(elsewhere.first, 60);
    EXPECT_LT(elsewhere.second, 60);
    // Exactly on the tile's edge is not on the tile.
    const auto onEdge = positions({-500, 0, 0});
    EXPECT_LT(onEdge.first, 60);
}

TEST(Placement, ObjectsFollowTheGround) {
    PlacementFixture f;
    f.hilly();
    PropertiesSceneObject& upright = f.addObject(800, 2);
    upright.preventMeshOverlap = false;
    PropertiesSceneObject& tilted = f.addObject(800, 2);
    tilted.forceHorizontalPlacement = false;
    tilted.preventMeshOverlap = false;
    tilted.maxSteepness = 25;
    const auto placed = f.objects(kTile00);
    int uprightCount = 0, tiltedCount = 0;
    for (const auto& p : placed) {
        // Samples the ground again at the object's x and z with the sampler the stage used, which
        // is why the tilted kind's height can be compared exactly.
        const TerrainSample s = f.sampler.sample({p.position.x, 0, p.position.z});
        // The object's own up axis in world space: straight up for the upright kind whatever its
        // yaw, the ground normal for the tilted kind.
        const Vector3 up = p.rotation * Vector3::up();
        if (p.sceneObjectsPropertiesID == 0) {
            uprightCount++;
            // Sunk by minDistance * tan(slope): 2 units on a 45 degree slope.
            EXPECT_NEAR(p.position.y, s.height - 2 * std::tan(s.steepness * engine::kDeg2Rad), 1e-3f);
            EXPECT_NEAR(up.y, 1, 1e-5f);
        } else {
            tiltedCount++;
            EXPECT_LT(s.steepness, 25);
            EXPECT_EQ(p.position.y, s.height);
            EXPECT_NEAR(distance(up, s.normal), 0, 1e-4f);
        }
    }
    EXPECT_GT(uprightCount, 100);
    EXPECT_GT(tiltedCount, 10);
    // Both kinds offer 800 candidates with overlap allowed, so the 25 degree limit is what
    // separates the counts.
    EXPECT_LT(tiltedCount, uprightCount) << "steep ground rejected the tilted kind more often";
}

TEST(Placement, TreeRecordsTintAndTemplates) {
    PlacementFixture f;
    f.hilly();
    PropertiesTree& t = f.addTree(400, 1);
    // Red runs from 0.2 to 0.4, which is 51 to 102 in bytes. Green is 0.4 in both colours, so it
    // must be exactly 102 whatever the blend.
    t.color1 = {0.2f, 0.4f, 0.6f, 1};
    t.color2 = {0.4f, 0.4f, 0.2f, 1};
    f.addTree(300, 1).prototype = {}; // inherits kind 0's template
    const auto trees = f.trees(kTile00);
    ASSERT_EQ(trees.instances.size(), trees.records.size());
    bool sawSecondKind = false;
    for (size_t i = 0; i < trees.instances.size(); i++) {
        const TreeInstance& tree = trees.instances[i];
        const TreeInfo& info = trees.records[i];
        EXPECT_EQ(tree.position, info.localPosition);
        EXPECT_EQ(tree.prototypeIndex, info.prototypeIndex);
        EXPECT_EQ(info.scale, (Vector3{tree.widthScale, tree.widthScale, tree.widthScale}));
        EXPECT_EQ(tree.heightScale, tree.widthScale);
        EXPECT_EQ(tree.rotation, 0);
        // Local positions are shares of the tile: y of the maximum height, 500 by default, and x
        // of the 1000-unit side. A local x of 0.25 is world x -250.
        EXPECT_NEAR(info.localPosition.y * 500, info.worldPosition.y, 1e-2f);
        EXPECT_NEAR(info.localPosition.x * 1000 - 500, info.worldPosition.x, 1e-3f);
        EXPECT_GE(tree.widthScale, 0.8f);
        EXPECT_LE(tree.widthScale, 1.2f);
        if (tree.prototypeIndex == 0) { // kind 1 keeps the white defaults
            EXPECT_GE(tree.color.r, 51);
            EXPECT_LE(tree.color.r, 102);
            EXPECT_EQ(tree.color.g, 102);
        }
        EXPECT_EQ(tree.color, tree.lightmapColor);
        EXPECT_FALSE(info.hasActiveCollider);
        sawSecondKind |= tree.prototypeIndex == 1;
    }
    EXPECT_TRUE(sawSecondKind);

    // Prototypes: inheritance, and minDistance from density when overlap is allowed.
    f.settings.treesProperties[1].preventMeshOverlap = false;
    f.settings.treesProperties[1].density = 400;
    // Also writes `minDistance` back into the settings: kind 0, which prevents overlap, takes the
    // 2.5 from the callback, while kind 1 gets 5 from its density.
    const auto prototypes = CreateTreePrototypes(f.settings, [](const Ref<engine::SceneObject>&) { return 2.5f; });
    ASSERT_EQ(prototypes.size(), 2u);
    EXPECT_EQ(prototypes[1].prefab.id(), prototypes[0].prefab.id());
    EXPECT_EQ(f.settings.treesProperties[0].minDistance, 2.5f);
    EXPECT_FLOAT_EQ(f.settings.treesProperties[1].minDistance, 5.0f);

    // Without a template on the first kind there are no prototypes and no trees.
    f.settings.treesProperties[0].prototype = {};
    EXPECT_TRUE(CreateTreePrototypes(f.settings, {}).empty());
    // `trees()` does not go through `CreateTreePrototypes`, so the placement stage has to notice
    // the missing template itself.
    EXPECT_TRUE(f.trees(kTile00).instances.empty());
}

TEST(Placement, StoppedStagesLeaveTheirListsIncomplete) {
    PlacementFixture f;
    f.addObject(500, 1);
    f.addTree(500, 1);
    std::stop_source stop;
    // Requested before either stage starts, so nothing may be placed. An empty list after a stop
    // therefore does not mean that the tile has no room.
    stop.request_stop();
    EXPECT_TRUE(f.objects(kTile00, kFarAway, stop.get_token()).empty());
    const auto trees = f.trees(kTile00, {}, kFarAway, stop.get_token());
    EXPECT_TRUE(trees.instances.empty());
    EXPECT_TRUE(trees.records.empty());
}

TEST(Placement, DrawOrderOfOneCandidate) {
    // One candidate (density 1 on 1000 m), offered to layer 0 (weight 0, rejected) and then layer 1 (weight 1):
    // x, z, then per layer r, then the kind's own draws. Another implementation of the same rules must draw
    // in this order to give the same worlds.
    PlacementFixture f(1);
    // Together with the fixture's second weight of 1 this makes both outcomes certain, so the test
    // need not know how a drawn r is compared with the weight.
    for (int r = 0; r < 33; r++)
        for (int c = 0; c < 33; c++) f.splat.at(r, c, 0) = 0;
    PropertiesSceneObject& o = f.addObject(1, 1, {0, 1});
    o.minScale = 0.5f;
    o.maxScale = 1.5f;
    PropertiesTree& t = f.addTree(1, 1, {0, 1});
    t.color1 = {0, 0, 0, 1};
    t.color2 = {1, 1, 1, 1};

    // A second generator with the stage's seed replays its draws. One draw too many or too few
    // shifts each later value, so the comparisons below pin the order as well as the formulas.
    engine::SeededRandom objects(kSceneObjectsSeed);
    const float ox = static_cast<float>(objects.next(500, 1500));
    const float oz = static_cast<float>(objects.next(-500, 500));
    // The results are unused, but the calls must stay: a rejected layer consumes its draw too.
    objects.next(0, 1000); // layer 0: any r fails weight 0
    objects.next(0, 1000); // layer 1: any r passes weight 1
    // Minimum plus a share of the range, here 1.5 - 0.5 = 1. A draw of 250 gives 0.75.
    const float scale = 0.5f + objects.next(0, 1000) * 0.001f * 1.0f;
    const float yaw = static_cast<float>(objects.next(0, 359));
    const auto placed = f.objects(kTile10);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].position.x, ox);
    EXPECT_EQ(placed[0].position.z, oz);
    EXPECT_FLOAT_EQ(placed[0].scale, scale);
    EXPECT_EQ(placed[0].rotation, engine::Quaternion::angleAxis(yaw, Vector3::up()));

    // Trees have their own seed, so their draws do not depend on how many the object stage made.
    engine::SeededRandom trees(kTreesSeed);
    const float tx = static_cast<float>(trees.next(500, 1500));
    const float tz = static_cast<float>(trees.next(-500, 500));
    trees.next(0, 1000);
    trees.next(0, 1000);
    const float d1 = static_cast<float>(trees.next(0, 1000));
    const float d2 = static_cast<float>(trees.next(0, 1000));
    // No objects are passed, so the object placed above cannot reject this single tree.
    const auto planted = f.trees(kTile10);
    ASSERT_EQ(planted.records.size(), 1u);
    EXPECT_EQ(planted.records[0].worldPosition.x, tx);
    EXPECT_EQ(planted.records[0].worldPosition.z, tz);
    // The default range is 0.8 to 1.2, hence the factor 0.4: a draw of 500 gives scale 1. No yaw
    // is drawn for trees; the next draw is the tint.
    EXPECT_FLOAT_EQ(planted.instances[0].widthScale, 0.8f + d1 * 0.001f * 1.0f * 0.4f);
    const float tint = d2 * 0.001f; // from black to white
    EXPECT_EQ(planted.instances[0].color, toColor32({tint, tint, tint, 1}));
}
