// terrain/placement_worker.h — trees and placed objects scattered over a tile: stages 5 and 6, and the
// tree prototypes.
//
// Each stage restarts its own generator with a fixed seed (objects 100000, trees 0) for every tile, so every
// tile gets the same candidates relative to its corner, filtered by its own ground. A candidate is kept with
// the probability of the splat weight under it (times an optional noise layer), then tested against slope,
// the tile border, the free circle around the start position and overlap with what was placed before.
#pragma once

#include <functional>
#include <stop_token>
#include <vector>

#include "terrain/terrain_sample.h"
#include "terrain/terrain_settings.h"

namespace terrain {

inline constexpr uint64_t kSceneObjectsSeed = 100000;
inline constexpr uint64_t kTreesSeed = 0;

// The integer part of S * density * S / 1,000,000, never negative.
int placementCandidateCount(float heightmapSize, float density);

// Stage 5 (worker). Clears `placements` and fills it with the objects of every kind that has a template, in
// kind order. `splat` is the tile's finished splat map (stage 3).
void UpdateTiles_sceneObjectsPlacementThread(std::stop_token stop, const LandweaveSettings& settings,
                                             const TerrainSampler& sampler,
                                             std::vector<SceneObjectToBePlaced>& placements, const SplatMap& splat,
                                             Vector3 tilePosition, Vector3 playerPosition);

// Stage 6 (worker). Clears both lists and fills them in step: treeInstances[i] is described by
// treeInfoList[i]. Trees keep clear of the finished `placements` of stage 5. Nothing is placed when the
// first tree kind has no template.
void UpdateTiles_treesPlacementThread(std::stop_token stop, const LandweaveSettings& settings,
                                      const TerrainSampler& sampler, std::vector<TreeInstance>& treeInstances,
                                      const SplatMap& splat, const std::vector<SceneObjectToBePlaced>& placements,
                                      Vector3 tilePosition, Vector3 playerPosition,
                                      std::vector<TreeInfo>& treeInfoList);

// Main thread. The tree prototypes in kind order (prototype index = kind index): a kind without a template
// takes the previous kind's; minDistance becomes templateMeshRadius(template) with preventMeshOverlap, else
// (or with no templateMeshRadius given) 100 / sqrt(density). Empty when the first kind has no template. The collider side of each kind (its
// blueprint under the tree-collider root) is built by the streaming terrain, which owns the scene objects.
std::vector<TreePrototype> CreateTreePrototypes(
    LandweaveSettings& settings, const std::function<float(const Ref<engine::SceneObject>&)>& templateMeshRadius);

} // namespace terrain
