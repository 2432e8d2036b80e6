// One whole tile at heightmap 513 / alphamap 513, with two height layers, one steepness layer, one grass
// layer, one tree kind and one object kind: each of stages 1-6 on its own, and stage 1 on a row pool.
#include <benchmark/benchmark.h>

#include <thread>

#include "terrain/grass_worker.h"
#include "terrain/heightmap_worker.h"
#include "terrain/placement_worker.h"
#include "terrain/splat_worker.h"

using namespace terrain;

namespace {

// One set of settings plus the output buffers of all six stages. The outputs live beside the
// inputs so that a single stage can be rerun alone on what the stages before it left behind.
struct Tile {
    LandweaveSettings settings;
    TerrainSampler sampler;
    Vector3 corner{-500, 0, -500};
    Vector3 player{0, 0, 0};
    TerrainSampleGrid samples;
    Heightmap heightmap;
    SplatMap splat;
    std::vector<SceneObjectToBePlaced> placements;
    std::vector<TreeInstance> trees;
    std::vector<TreeInfo> records;

    Tile() {
        settings.heightmapResolution.setResolutionInt(513);
        settings.alphamapResolution.setResolutionInt(513);
        settings.detailResolution.setResolutionInt(513);
        settings.heightmapNoiseSettings->octaves = 4;
        settings.heightmapNoiseSettings->frequency = 0.002f;
        // The layers, grass, tree and rock are copied into settings by the assignments below, so
        // their fields have to be filled in before that. low ends its blend at 0.6 and high begins
        // at 0.4, which makes the two height layers overlap from 0.4 to 0.6.
        PropertiesSplatTexture low, high, slope;
        low.blendEnd = 0.6f;
        high.blendStart = 0.4f;
        slope.blendStart = 20;
        slope.blendEnd = 35;
        settings.splatTexturesHeightness = {low, high};
        settings.splatTexturesSteepness = {slope};
        // This call sees nothing but settings, so it has to come after both layer lists are
        // assigned.
        CreateSplatTexturesBlendCurves(settings);
        PropertiesGrass grass;
        grass.applyToSplatTexture[0] = true;
        settings.detailsProperties = {grass};
        PropertiesTree tree;
        tree.prototype.setId({1, 1});
        tree.applyToSplatTexture[0] = tree.applyToSplatTexture[1] = true;
        tree.minDistance = 3;
        settings.treesProperties = {tree};
        PropertiesSceneObject rock;
        rock.prototype.setId({2, 1});
        rock.applyToSplatTexture[1] = true;
        rock.minDistance = 2;
        settings.sceneObjectsProperties = {rock};

        // Built after the noise settings are filled in and from the same noise, maximum height and
        // size as settings, so the sampler and the stages describe one terrain.
        LandweaveShared shared;
        shared._heightmapNoiseSettings = settings.heightmapNoiseSettings;
        shared._heightmapMaxHeight = settings.heightmapMaxHeight;
        shared._heightmapSize = settings.heightmapSize;
        sampler = TerrainSampler::fromShared(shared);
        // Fills every output once, so a benchmark picked alone with a filter still finds its
        // inputs ready. The null pool means no worker threads are needed here.
        runAll(nullptr);
    }
    // The order is the data flow: samples feed the heightmap and the splat map, the splat map
    // feeds grass, objects and trees, and the placements from stage 5 are handed to stage 6. Only
    // stage 1 takes the pool.
    void runAll(RowPool* pool) {
        UpdateTiles_TerrainSamplesThread({}, settings, sampler, samples, corner, pool);
        UpdateTiles_HeightmapThread({}, settings, heightmap, samples);
        UpdateTiles_AlphamapThread({}, settings, splat, samples);
        UpdateTiles_detailmapThread({}, settings, splat);
        UpdateTiles_sceneObjectsPlacementThread({}, settings, sampler, placements, splat, corner, player);
        UpdateTiles_treesPlacementThread({}, settings, sampler, trees, splat, placements, corner, player, records);
    }
};

// Built on the first call and shared by the benchmarks here. They call it before their timing
// loop, so the set-up is not measured.
Tile& tile() {
    static Tile t;
    return t;
}

// An argument of 1 gives 1 thread; 0 on a machine with 8 hardware threads gives 8.
int poolThreads(int arg) { return arg > 0 ? arg : static_cast<int>(std::thread::hardware_concurrency()); }

void stage1Samples(benchmark::State& state) {
    Tile& t = tile();
    // Made outside the loop, so starting the threads is not part of the measured time.
    RowPool pool(poolThreads(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        UpdateTiles_TerrainSamplesThread({}, t.settings, t.sampler, t.samples, t.corner, &pool);
        // Makes the compiler treat the written samples as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Taken from the pool and not from the argument, since an argument of 0 says nothing about the
    // real count.
    state.counters["threads"] = pool.threadCount();
}

void stage2Heightmap(benchmark::State& state) {
    Tile& t = tile();
    for (auto _ : state) UpdateTiles_HeightmapThread({}, t.settings, t.heightmap, t.samples);
}

void stage3Alphamap(benchmark::State& state) {
    Tile& t = tile();
    for (auto _ : state) UpdateTiles_AlphamapThread({}, t.settings, t.splat, t.samples);
}

void stage4Detailmap(benchmark::State& state) {
    Tile& t = tile();
    for (auto _ : state) UpdateTiles_detailmapThread({}, t.settings, t.splat);
}

void stage5Objects(benchmark::State& state) {
    Tile& t = tile();
    for (auto _ : state)
        UpdateTiles_sceneObjectsPlacementThread({}, t.settings, t.sampler, t.placements, t.splat, t.corner, t.player);
    // Size after the last iteration, to set the time against the amount of work done.
    state.counters["objects"] = static_cast<double>(t.placements.size());
}

// Works from the placements that the constructor or the last run of an earlier benchmark left in
// the tile.
void stage6Trees(benchmark::State& state) {
    Tile& t = tile();
    for (auto _ : state)
        UpdateTiles_treesPlacementThread({}, t.settings, t.sampler, t.trees, t.splat, t.placements, t.corner, t.player,
                                         t.records);
    state.counters["trees"] = static_cast<double>(t.trees.size());
}

void wholeTile(benchmark::State& state) {
    Tile& t = tile();
    RowPool pool(poolThreads(static_cast<int>(state.range(0))));
    // The pool reaches stage 1 alone, so the gap between the two thread arguments comes from that
    // stage and the rest is the serial share.
    for (auto _ : state) t.runAll(&pool);
    state.counters["threads"] = pool.threadCount();
}

} // namespace

// Arg: threads for stage 1 (0 = one per hardware thread).
BENCHMARK(stage1Samples)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
// Stages 2 to 6 take no pool, so they have no thread argument and keep the library's default CPU
// time.
BENCHMARK(stage2Heightmap)->Unit(benchmark::kMillisecond);
BENCHMARK(stage3Alphamap)->Unit(benchmark::kMillisecond);
BENCHMARK(stage4Detailmap)->Unit(benchmark::kMillisecond);
BENCHMARK(stage5Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(stage6Trees)->Unit(benchmark::kMillisecond);
// Wall time, because the default CPU time covers the main thread and would leave out work done on
// the pool.
BENCHMARK(wholeTile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
