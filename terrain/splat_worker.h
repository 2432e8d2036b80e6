// terrain/splat_worker.h — texture weights from height and slope: the blend curves, the splat prototypes
// and stage 3 of a tile, its splat map.
#pragma once

#include <stop_token>
#include <vector>

#include "terrain/heightmap_worker.h"
#include "terrain/terrain_settings.h"

namespace terrain {

// Main thread, between passes. Normalises the height bands (the first starts at 0, the last ends at 1,
// neighbours overlap and no band reaches the one after its neighbour) and rebuilds every height layer's
// curve and the first steepness layer's, so that the height weights add up to 1 at every height.
void CreateSplatTexturesBlendCurves(LandweaveSettings& settings);

// One prototype per layer: height layers, then steepness layers.
std::vector<SplatPrototype> CreateSplatPrototypes(const LandweaveSettings& settings);

// Stage 3 (worker). splat[r, c] from every b-th sample, b = (a - 1) / (m - 1): the first steepness layer's
// curve gives the slope weight w, shared by every steepness layer; height layer k gets (1 - w) times its
// curve at the normalised height. Resizes `splat` to m x m x layers when needed.
void UpdateTiles_AlphamapThread(std::stop_token stop, const LandweaveSettings& settings, SplatMap& splat,
                                const TerrainSampleGrid& samples);

} // namespace terrain
