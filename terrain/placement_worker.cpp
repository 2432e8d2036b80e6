#include "terrain/placement_worker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

// A candidate's way through a stage (objects; trees alike, with their own draws):
//   | x, z             two draws: a whole-metre point of the tile
//   | per flagged layer k, ascending:
//   |   r              one draw; kept when r < splat weight of k (and < the noise layer's density)
//   |   slope          objects only: ground steeper than maxSteepness tries the next layer
//   |   scale, yaw     two draws (trees: scale and tint)
//   |   border, start  failing drops the whole candidate
//   |   overlap        failing tries the next layer
//   |   placed         next candidate

namespace terrain {

using engine::KeyCurve;
using engine::Quaternion;
using engine::SeededRandom;

namespace {

KeyCurve noiseLayerCurve(const NoiseSampleSettings& n) {
    return KeyCurve({{0, 0, 0, 0}, {n.threshold, 0, 0, 0}, {n.threshold + (1 - n.threshold) * n.falloff, 1, 0, 0},
                     {1, 1, 0, 0}});
}

// A kind's noise layer: the density its ramp gives at a candidate point, 1 for a kind without one.
// `octaves` of the fractal sum are taken (objects one, trees the layer's own); the layer's x and z
// offsets are not used.
class NoiseLayer {
public:
    NoiseLayer(bool used, const NoiseSampleSettings& settings, int octaves)
        : m_used(used), m_settings(settings), m_octaves(octaves),
          m_curve(used ? noiseLayerCurve(settings) : KeyCurve::linear(0, 0, 1, 1)),
          m_method(NoiseGenerator::method(settings.type)) {}

    float density(float x, float z) const {
        if (!m_used) return 1;
        const NoiseSample sample = NoiseGenerator::Sum(m_method, {x, m_settings.offsetY, z}, m_settings.frequency,
                                                       m_octaves, m_settings.lacunarity, m_settings.persistence);
        return m_curve.evaluate((sample.value + 1) * 0.5f);
    }

private:
    bool m_used;
    NoiseSampleSettings m_settings;
    int m_octaves;
    KeyCurve m_curve;
    NoiseMethod m_method;
};

// One draw in 0..1 in steps of 0.001.
float drawPermille(SeededRandom& random) { return static_cast<float>(random.next(0, 1000)) * 0.001f; }

// A candidate point in metres and relative to the tile (0..1 across it).
struct Candidate {
    float x, z;
    float u, v;
};

// The common frame of one tile for both stages.
struct TileFrame {
    Vector3 corner;     // T
    float size;         // S
    int splatSize;      // m
    bool playerOnTile;

    TileFrame(const LandweaveSettings& settings, const SplatMap& splat, Vector3 tilePosition, Vector3 player)
        : corner(tilePosition), size(settings.heightmapSize), splatSize(splat.size()) {
        playerOnTile = corner.x < player.x && player.x < corner.x + size && corner.z < player.z &&
                       player.z < corner.z + size;
    }

    // int() truncates towards zero, as the candidate rule says.
    int xLo() const { return static_cast<int>(corner.x); }
    int xHi() const { return static_cast<int>(size + corner.x); }
    int zLo() const { return static_cast<int>(corner.z); }
    int zHi() const { return static_cast<int>(size + corner.z); }

    // Two draws, x then z: a whole-metre point of the tile.
    Candidate drawCandidate(SeededRandom& random) const {
        Candidate c;
        c.x = static_cast<float>(random.next(xLo(), xHi()));
        c.z = static_cast<float>(random.next(zLo(), zHi()));
        c.u = (c.x - corner.x) / size;
        c.v = (c.z - corner.z) / size;
        return c;
    }

    bool outsideBorder(float x, float z, float radius) const {
        return x - radius < corner.x || x + radius > corner.x + size || z - radius < corner.z ||
               z + radius > corner.z + size;
    }
};

// Splat weight of layer k under the tile-relative point (u, v); 0 for a layer the map does not have.
float splatWeight(const SplatMap& splat, float u, float v, int k) {
    if (k >= splat.layers() || splat.size() == 0) return 0.0f;
    const float m = static_cast<float>(splat.size());
    // With a tile corner off the whole metre, u can fall a little below 0 (and float rounding can reach
    // m): clamped, so such a candidate reads the edge sample instead of memory outside the map.
    const int row = std::clamp(static_cast<int>(v * m), 0, splat.size() - 1);
    const int col = std::clamp(static_cast<int>(u * m), 0, splat.size() - 1);
    return splat.at(row, col, k);
}

} // namespace

int placementCandidateCount(float heightmapSize, float density) {
    const float count = heightmapSize * density * heightmapSize * 0.000001f;
    // Out-of-range float-to-int conversion is undefined; an absurd density gets a bounded count instead.
    if (!(count > 0)) return 0;
    return count >= 1e8f ? 100000000 : static_cast<int>(count);
}

// ---- Stage 5: placed objects ----

void UpdateTiles_sceneObjectsPlacementThread(std::stop_token stop, const LandweaveSettings& settings,
                                             const TerrainSampler& sampler,
                                             std::vector<SceneObjectToBePlaced>& placements, const SplatMap& splat,
                                             Vector3 tilePosition, Vector3 playerPosition) {
    placements.clear();
    SeededRandom random(kSceneObjectsSeed);
    const TileFrame tile(settings, splat, tilePosition, playerPosition);
    const float S = tile.size;
    const float freeRadius2 = settings.playerStartupFreeRadius * settings.playerStartupFreeRadius;

    const auto& kinds = settings.sceneObjectsProperties;
    for (int i = 0; i < static_cast<int>(kinds.size()); i++) {
        const PropertiesSceneObject& kind = kinds[i];
        if (!isSet(kind.prototype)) continue;
        // One octave at the layer's frequency: its lacunarity and persistence then play no part.
        const NoiseLayer layer(kind.useNoiseLayer, kind.noiseSettings, 1);
        const int candidates = placementCandidateCount(S, kind.density);

        for (int candidate = 0; candidate < candidates; candidate++) {
            if (stop.stop_requested()) return;
            const auto [x, z, u, v] = tile.drawCandidate(random);

            for (int k = 0; k < 8; k++) {
                if (!kind.applyToSplatTexture[k]) continue;
                const float r = drawPermille(random);
                if (!(r < splatWeight(splat, u, v, k))) continue;
                if (!(r < layer.density(x, z))) continue;

                const TerrainSample s = sampler.sample({x, 0, z});
                if (!(s.steepness < kind.maxSteepness)) continue;

                const float scale = kind.minScale + drawPermille(random) * (kind.maxScale - kind.minScale);
                const float yaw = static_cast<float>(random.next(0, 359));
                SceneObjectToBePlaced placed;
                placed.sceneObjectsPropertiesID = i;
                if (kind.forceHorizontalPlacement) {
                    // Upright, sunk so that its downhill edge does not float above the slope.
                    placed.position = {x, s.height - kind.minDistance * std::tan(s.steepness * engine::kDeg2Rad), z};
                    placed.rotation = Quaternion::angleAxis(yaw, Vector3::up());
                } else {
                    // The yaw acts first, in the object's own frame; then up is tilted onto the ground normal.
                    placed.position = {x, s.height, z};
                    placed.rotation = Quaternion::fromToRotation(Vector3::up(), s.normal) *
                                      Quaternion::angleAxis(yaw, Vector3::up());
                }
                placed.scale = scale;
                placed.minDistance = kind.minDistance;

                const float radius = scale * kind.minDistance;
                if (tile.outsideBorder(placed.position.x, placed.position.z, radius)) break;
                if (tile.playerOnTile &&
                    placed.position.x * placed.position.x + placed.position.z * placed.position.z < freeRadius2)
                    break;
                if (kind.preventMeshOverlap) {
                    const bool overlaps = std::any_of(placements.begin(), placements.end(), [&](const auto& g) {
                        const float reach = radius + g.scale * g.minDistance;
                        return engine::sqrLength(g.position - placed.position) < reach * reach;
                    });
                    if (overlaps) continue;
                }
                placements.push_back(placed);
                break;
            }
        }
    }
}

// ---- Stage 6: trees ----

void UpdateTiles_treesPlacementThread(std::stop_token stop, const LandweaveSettings& settings,
                                      const TerrainSampler& sampler, std::vector<TreeInstance>& treeInstances,
                                      const SplatMap& splat, const std::vector<SceneObjectToBePlaced>& placements,
                                      Vector3 tilePosition, Vector3 playerPosition,
                                      std::vector<TreeInfo>& treeInfoList) {
    treeInstances.clear();
    treeInfoList.clear();
    SeededRandom random(kTreesSeed);
    const auto& kinds = settings.treesProperties;
    if (!kinds.empty() && !isSet(kinds[0].prototype)) return;

    const TileFrame tile(settings, splat, tilePosition, playerPosition);
    const float S = tile.size;
    const float freeRadius = settings.playerStartupFreeRadius / S;
    const float inverseMaxHeight = settings.heightmapMaxHeight != 0 ? 1.0f / settings.heightmapMaxHeight : 0.0f;

    for (int i = 0; i < static_cast<int>(kinds.size()); i++) {
        const PropertiesTree& kind = kinds[i];
        // The full fractal sum of the layer.
        const NoiseLayer layer(kind.useNoiseLayer, kind.noiseSettings, kind.noiseSettings.octaves);
        const int candidates = placementCandidateCount(S, kind.density);

        for (int candidate = 0; candidate < candidates; candidate++) {
            if (stop.stop_requested()) return;
            const auto [x, z, u, v] = tile.drawCandidate(random);

            for (int k = 0; k < 8; k++) {
                if (!kind.applyToSplatTexture[k]) continue;
                const float r = drawPermille(random);
                const float w = splatWeight(splat, u, v, k);
                if (!(r < w)) continue;
                const float n = layer.density(x, z);
                if (!(r < n)) continue;

                const TerrainSample s = sampler.sample({x, 0, z});
                const Vector3 local{u, s.height * inverseMaxHeight, v};
                const Vector3 world{x, s.height, z};

                const float d1 = static_cast<float>(random.next(0, 1000));
                const float d2 = static_cast<float>(random.next(0, 1000));
                const Color color = kind.color1 + (kind.color2 - kind.color1) * d2 * 0.001f;
                const float scale = kind.minScale + d1 * 0.001f * std::min(w, n) * (kind.maxScale - kind.minScale);

                const float radius = scale * kind.minDistance;
                if (tile.outsideBorder(x, z, radius)) break;
                const float du = u - 0.5f, dv = v - 0.5f;
                if (tile.playerOnTile && du * du + dv * dv < freeRadius * freeRadius) break;
                if (kind.preventMeshOverlap) {
                    // Trees compare in tile units (height included, as normalised); objects in metres.
                    const bool hitsTree = std::any_of(treeInstances.begin(), treeInstances.end(), [&](const auto& t) {
                        const float reach = radius + t.widthScale * kinds[t.prototypeIndex].minDistance;
                        return engine::sqrLength(t.position - local) < reach * reach / (S * S);
                    });
                    const bool hitsObject = !hitsTree && std::any_of(placements.begin(), placements.end(),
                                                                     [&](const auto& g) {
                        const float reach = radius + g.scale * g.minDistance;
                        return engine::sqrLength(g.position - world) < reach * reach;
                    });
                    if (hitsTree || hitsObject) continue;
                }

                TreeInstance tree;
                tree.position = local;
                tree.widthScale = tree.heightScale = scale;
                tree.rotation = 0;
                tree.color = tree.lightmapColor = toColor32(color);
                tree.prototypeIndex = i;
                treeInstances.push_back(tree);

                TreeInfo info;
                info.worldPosition = world;
                info.localPosition = local;
                info.scale = {scale, scale, scale};
                info.prototypeIndex = i;
                info.hasActiveCollider = false;
                treeInfoList.push_back(info);
                break;
            }
        }
    }
}

// ---- Prototypes ----

std::vector<TreePrototype> CreateTreePrototypes(
    LandweaveSettings& settings, const std::function<float(const Ref<engine::SceneObject>&)>& templateMeshRadius) {
    std::vector<TreePrototype> prototypes;
    auto& kinds = settings.treesProperties;
    if (!kinds.empty() && !isSet(kinds[0].prototype)) return prototypes;
    for (size_t i = 0; i < kinds.size(); i++) {
        PropertiesTree& kind = kinds[i];
        if (i > 0 && !isSet(kind.prototype)) kind.prototype = kinds[i - 1].prototype;
        prototypes.push_back({kind.prototype, kind.bendFactor});
        kind.minDistance = kind.preventMeshOverlap && templateMeshRadius ? templateMeshRadius(kind.prototype)
                                                                         : 1.0f / (std::sqrt(kind.density) * 0.01f);
    }
    return prototypes;
}

} // namespace terrain
