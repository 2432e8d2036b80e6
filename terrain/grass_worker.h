// terrain/grass_worker.h — grass from the splat weights: the detail prototypes and stage 4 of a tile.
#pragma once

#include <stop_token>
#include <vector>

#include "terrain/terrain_settings.h"

namespace terrain {

// One prototype per grass layer. A layer without mesh and texture is drawn with a plain grey pixel.
std::vector<DetailPrototype> CreateDetailPrototypes(const LandweaveSettings& settings);

// Stage 4 (worker). Rebuilds the detailLayer of every grass layer (g x g, g = detail resolution): for each
// splat layer the grass is assigned to, the count at [r, c] grows by the weight at [q r, q c] times strength
// times detailResolutionIntPerPatch, rounded half to even; q = (m - 1) / (g - 1). Writes nothing of the
// settings but those grids.
void UpdateTiles_detailmapThread(std::stop_token stop, LandweaveSettings& settings, const SplatMap& splat);

} // namespace terrain
