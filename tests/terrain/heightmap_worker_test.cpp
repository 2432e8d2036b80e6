#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "engine/core/assert.h"
#include "terrain/heightmap_worker.h"

using namespace terrain;

namespace {

struct TileFixture {
    LandweaveSettings settings;
    TerrainSampler sampler;

    TileFixture(int heightmap, int alphamap, int octaves = 4) {
        settings.heightmapResolution.setResolutionInt(heightmap);
        settings.alphamapResolution.setResolutionInt(alphamap);
        sampler.noise.frequency = 0.003f;
        sampler.noise.octaves = octaves;
        sampler.heightmapMaxHeight = settings.heightmapMaxHeight;
        sampler.heightmapSize = settings.heightmapSize;
    }
    // Minimum corner of tile (gridX, gridZ).
    Vector3 corner(int gridX, int gridZ) const {
        return {(gridX - 0.5f) * settings.heightmapSize, 0, (gridZ - 0.5f) * settings.heightmapSize};
    }
    TerrainSampleGrid samples(Vector3 tile, RowPool* pool = nullptr) const {
        TerrainSampleGrid grid;
        UpdateTiles_TerrainSamplesThread({}, settings, sampler, grid, tile, pool);
        return grid;
    }
};

// FNV-1a over the bits of what shapes the ground: height, derivative and normal. Steepness is left out: it is
// the derivative's slope through libm's atan, whose last bit is the C library's, not the build's.
uint64_t groundHash(const TerrainSampleGrid& grid) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; i++) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (const TerrainSample& s : grid.cells()) {
        add(s.height);
        add(s.derivative.x), add(s.derivative.y), add(s.derivative.z);
        add(s.normal.x), add(s.normal.y), add(s.normal.z);
    }
    return h;
}

bool sameBits(const TerrainSampleGrid& a, const TerrainSampleGrid& b) {
    return a.rows() == b.rows() && a.cols() == b.cols() &&
           std::memcmp(a.cells().data(), b.cells().data(), a.cells().size() * sizeof(TerrainSample)) == 0;
}

} // namespace

TEST(TerrainSamplesStage, GridSizeAndHeightmapSubsampling) {
    struct Case { int heightmap, alphamap, grid, step; };
    const Case cases[] = {{513, 129, 513, 1}, {129, 513, 513, 4}, {33, 33, 33, 1}, {65, 257, 257, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heightmap << " / " << c.alphamap);
        const TileFixture f(c.heightmap, c.alphamap, 2);
        const TerrainSampleGrid grid = f.samples(f.corner(0, 0));
        ASSERT_EQ(grid.rows(), c.grid);
        ASSERT_EQ(grid.cols(), c.grid);
        Heightmap heightmap;
        UpdateTiles_HeightmapThread({}, f.settings, heightmap, grid);
        ASSERT_EQ(heightmap.rows(), c.heightmap);
        for (int r : {0, 1, c.heightmap / 2, c.heightmap - 1})
            for (int col : {0, 3, c.heightmap - 1})
                EXPECT_EQ(heightmap.at(r, col), grid.at(c.step * r, c.step * col).height * (1.0f / 500.0f));
    }
}

TEST(TerrainSamplesStage, SamplesSitOnTheLatticeAndEdgesAreShared) {
    const TileFixture f(129, 129);
    const TerrainSampleGrid a = f.samples(f.corner(0, 0));
    const TerrainSampleGrid right = f.samples(f.corner(1, 0));
    const TerrainSampleGrid top = f.samples(f.corner(0, 1));
    const int last = a.rows() - 1;
    for (int i = 0; i <= last; i++) {
        EXPECT_EQ(a.at(i, last).height, right.at(i, 0).height) << "row " << i;
        EXPECT_EQ(a.at(last, i).height, top.at(0, i).height) << "column " << i;
    }
    // [i, j]: i along z, j along x, 1000 / 128 m apart from the corner; the tile's samples are the very ones
    // the main thread gets one point at a time.
    const Vector3 c = f.corner(0, 0);
    for (int i : {0, 3, 128})
        for (int j : {0, 1, 2, 3, 17, 127, 128}) {
            const TerrainSample one = f.sampler.sample({c.x + j * 7.8125f, 0, c.z + i * 7.8125f});
            EXPECT_EQ(std::memcmp(&a.at(i, j), &one, sizeof one), 0) << i << ", " << j;
        }
}

TEST(TerrainSamplesStage, PoolResultIsBitIdenticalToOneThread) {
    const TileFixture f(257, 257);
    const Vector3 tile = f.corner(-2, 3);
    const TerrainSampleGrid single = f.samples(tile);
    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        RowPool pool(threads);
        ASSERT_EQ(pool.threadCount(), threads);
        EXPECT_TRUE(sameBits(single, f.samples(tile, &pool)));
        EXPECT_TRUE(sameBits(single, f.samples(tile, &pool))) << "a pool is reusable";
    }
}

TEST(TerrainSamplesStage, PinnedTileBitsForEveryNoiseKind) {
    // The same seed must give the same ground on every machine and with every compiler setting: these hashes
    // were taken once and must never move. A build that fuses multiply-adds (-mfma, -march=native, an ARM
    // target without -ffp-contract=off), the plain noise paths of a machine without SSE2, or a change of
    // any formula's operation order shows up here.
    struct Case {
        int type;
        uint64_t hash;
    };
    const Case cases[] = {
        {0, 0x58bdfedb226c3ca4ull}, // Value2D
        {1, 0xa4501cc6d601f02dull}, // Value3D
        {2, 0x0e18d6681419cb9dull}, // Perlin2D
        {3, 0x41cf916630d51a0aull}, // Perlin3D, four points at a time
        {4, 0x5839151265adb42aull}, // SimplexValue2D
        {5, 0x2486cdd7cc03d09full}, // SimplexValue3D
        {6, 0x1fb6a97315ca3cfdull}, // Simplex2D
        {7, 0xc6038cd041dd53ddull}, // Simplex3D, the table's unnamed last kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TileFixture f(33, 33, 5);
        f.sampler.noise.type = static_cast<NoiseMethodType>(c.type);
        f.sampler.noise.offsetX = 1234.5f;
        f.sampler.noise.offsetY = 17.25f;
        f.sampler.noise.offsetZ = -300.0f;
        f.sampler.noise.frequency = 0.004f;
        const TerrainSampleGrid grid = f.samples(f.corner(-2, 3));
        EXPECT_EQ(groundHash(grid), c.hash) << std::hex << "now 0x" << groundHash(grid);
    }
}

TEST(TerrainSamplesStage, StopLeavesTheGridIncomplete) {
    const TileFixture f(129, 129);
    TerrainSample marker;
    marker.height = -1;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        RowPool pool(threads);
        TerrainSampleGrid grid(129, 129);
        grid.fill(marker);
        std::stop_source stop;
        stop.request_stop();
        UpdateTiles_TerrainSamplesThread(stop.get_token(), f.settings, f.sampler, grid, f.corner(0, 0), &pool);
        EXPECT_EQ(grid.at(0, 0).height, -1) << "no row starts once stop was requested";
        EXPECT_EQ(grid.at(128, 128).height, -1);
    }
    // A stage stopped from outside while it runs ends early and leaves the rest untouched.
    TileFixture big(1025, 1025, 8);
    RowPool pool(2);
    TerrainSampleGrid grid(1025, 1025);
    grid.fill(marker);
    {
        std::jthread worker([&](std::stop_token stop) {
            UpdateTiles_TerrainSamplesThread(stop, big.settings, big.sampler, grid, big.corner(0, 0), &pool);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // well short of the whole tile
    } // the jthread requests stop and joins here
    EXPECT_EQ(grid.at(1024, 1024).height, -1) << "stopped before the last row";

    std::stop_source halt;
    halt.request_stop();
    Heightmap untouched(1025, 1025);
    UpdateTiles_HeightmapThread(halt.get_token(), big.settings, untouched, grid);
    EXPECT_EQ(untouched.at(0, 0), 0.0f);
}

TEST(TerrainStagesDeathTest, StageBeforeItsInput) {
    const TileFixture f(129, 129);
    const TerrainSampleGrid empty;
    Heightmap heightmap;
#if ENGINE_ENABLE_ASSERTS
    EXPECT_DEATH(UpdateTiles_HeightmapThread({}, f.settings, heightmap, empty), "run UpdateTiles_TerrainSamplesThread");
#else
    // Survivable misuse: the stage leaves its output alone instead of reading past the samples.
    UpdateTiles_HeightmapThread({}, f.settings, heightmap, empty);
    EXPECT_EQ(heightmap.rows(), 0);
#endif
}
