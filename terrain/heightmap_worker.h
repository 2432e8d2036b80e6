// terrain/heightmap_worker.h — stages 1 and 2 of a tile: its grid of terrain samples and the heightmap.
//
// Workers: each runs on a worker thread, reads the settings and its inputs, writes only its output, checks
// `stop` before every row and, once stopped, returns with the output incomplete.
#pragma once

#include <stop_token>

#include "terrain/row_pool.h"
#include "terrain/terrain_sample.h"
#include "terrain/terrain_settings.h"

namespace terrain {

using TerrainSampleGrid = Grid<TerrainSample>; // a x a, [z, x], a = max(heightmap, alphamap resolution)
using Heightmap = Grid<float>;                 // h x h normalised heights, [z, x], h = heightmap resolution

// max(heightmap resolution, alphamap resolution): the samples grid's edge.
int terrainSamplesResolution(const LandweaveSettings& settings);

// Stage 1. Samples the tile whose minimum corner is tilePosition on an a x a lattice whose first and last
// samples lie on the tile's edges, so neighbouring tiles share their edge samples. With a pool, its threads
// take rows as well; the result is the same for any number of threads. Resizes `grid` when needed.
void UpdateTiles_TerrainSamplesThread(std::stop_token stop, const LandweaveSettings& settings,
                                      const TerrainSampler& sampler, TerrainSampleGrid& grid, Vector3 tilePosition,
                                      RowPool* pool = nullptr);

// Stage 2. Every b-th sample's height over heightmapMaxHeight, b = (a - 1) / (h - 1). `grid` must come from
// stage 1 with the same settings. Resizes `heightmap` when needed.
void UpdateTiles_HeightmapThread(std::stop_token stop, const LandweaveSettings& settings, Heightmap& heightmap,
                                 const TerrainSampleGrid& grid);

} // namespace terrain
