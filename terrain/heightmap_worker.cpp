/*
 * Fills a tile's sample grid through the sampler, then thins that grid into normalised heights.
 * The two stages share no state but the grid, whose edge both derive from the same settings, so
 * the sampling stage must finish first.
 */
#include "terrain/heightmap_worker.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace terrain {

int terrainSamplesResolution(const LandweaveSettings& settings) {
    return std::max(settings.heightmapResolution.resolutionInt(), settings.alphamapResolution.resolutionInt());
}

void UpdateTiles_TerrainSamplesThread(std::stop_token stop, const LandweaveSettings& settings,
                                      const TerrainSampler& sampler, TerrainSampleGrid& grid, Vector3 tilePosition,
                                      RowPool* pool) {
    const int a = terrainSamplesResolution(settings);
    // A single sample would make the step's divisor a - 1 zero; the grid keeps its former size.
    if (a <= 1) return;
    grid.resize(a, a);
    // A power-of-two division: step * (a - 1) is exactly heightmapSize, so the last sample sits on the edge.
    const float step = settings.heightmapSize / static_cast<float>(a - 1);
    // Each row's z comes from its index, not a running sum, so rows can run in any order.
    auto sampleRow = [&](int i) {
        sampler.sampleRow(tilePosition.x, step, a, tilePosition.z + step * static_cast<float>(i), grid.row(i));
    };
    if (pool && pool->threadCount() > 1) {
        pool->forEachRow(a, stop, sampleRow);
        return;
    }
    for (int i = 0; i < a && !stop.stop_requested(); i++) sampleRow(i);
}

void UpdateTiles_HeightmapThread(std::stop_token stop, const LandweaveSettings& settings, Heightmap& heightmap,
                                 const TerrainSampleGrid& grid) {
    const int a = terrainSamplesResolution(settings);
    const int h = settings.heightmapResolution.resolutionInt();
    // Compares sizes only: a stopped sampling stage has already resized the grid and passes.
    if (grid.rows() != a || grid.cols() != a) {
        ENGINE_ASSERT(!"heightmap stage before the samples stage: run UpdateTiles_TerrainSamplesThread first");
        return;
    }
    heightmap.resize(h, h);
    // With h = 129 and a = 513, b = 512 / 128 = 4, and the last row reads sample 4 * 128 = 512,
    // the far edge.
    const int b = (a - 1) / (h - 1);
    // A zero maximum height gives a flat heightmap instead of a division by zero.
    const float inverseMaxHeight = settings.heightmapMaxHeight != 0 ? 1.0f / settings.heightmapMaxHeight : 0.0f;
    for (int r = 0; r < h && !stop.stop_requested(); r++) {
        const TerrainSample* samples = grid.row(b * r);
        float* out = heightmap.row(r);
        for (int c = 0; c < h; c++) out[c] = samples[b * c].height * inverseMaxHeight;
    }
}

} // namespace terrain
