/*
 * Turns the height and slope of a tile's samples into texture weights. The bands are first
 * adjusted and given curves, and the worker then evaluates those curves for each splat cell, so
 * the curves must be rebuilt after a band changes and before the worker runs. Prototypes and
 * weights share one layer order, heights before steepness, which ties a weight to its texture.
 */
#include "terrain/splat_worker.h"

#include <utility>

#include "engine/core/assert.h"

namespace terrain {

using engine::Key;
using engine::KeyCurve;

namespace {
// Every blend key is flat, so neighbouring keys meet in a smooth step.
KeyCurve flatCurve(std::initializer_list<std::pair<float, float>> points) {
    std::vector<Key> keys;
    for (auto [time, value] : points) keys.push_back({time, value, 0, 0});
    return KeyCurve(std::move(keys));
}
} // namespace

void CreateSplatTexturesBlendCurves(LandweaveSettings& settings) {
    auto& H = settings.splatTexturesHeightness;
    const int n = static_cast<int>(H.size());
    if (n == 1) {
        H[0].blendStart = 0;
        H[0].blendEnd = 1;
        // With no neighbour to blend with, a single layer keeps weight 1 at every height.
        H[0].blendCurve = flatCurve({{0, 1}, {1, 1}});
    } else if (n >= 2) {
        H[0].blendStart = 0;
        H[n - 1].blendEnd = 1;
        for (int i = 0; i + 1 < n; i++) {
            const int k = i + 1;
            // Closes a gap between neighbours: an end of 0.3 followed by a start of 0.4 becomes an
            // end of 0.4 and a start of 0.3, so the two layers cross-fade over 0.3 to 0.4.
            if (H[k].blendStart > H[i].blendEnd) std::swap(H[k].blendStart, H[i].blendEnd);
            // Keeps three bands from mixing: an end of 0.5 and a start of 0.45 two layers up trade
            // values. It tests the start that the line above may just have changed.
            if (i >= 1 && H[k].blendStart < H[i - 1].blendEnd) std::swap(H[k].blendStart, H[i - 1].blendEnd);
        }
        // The falling keys of one layer and the rising keys of the next share their times, so the two
        // smooth steps are mirror images and add up to 1.
        H[0].blendCurve = flatCurve({{H[0].blendStart, 1}, {H[1].blendStart, 1}, {H[0].blendEnd, 0}, {1, 0}});
        for (int k = 1; k + 1 < n; k++)
            H[k].blendCurve = flatCurve({{0, 0},
                                         {H[k].blendStart, 0},
                                         {H[k - 1].blendEnd, 1},
                                         {H[k + 1].blendStart, 1},
                                         {H[k].blendEnd, 0},
                                         {1, 0}});
        H[n - 1].blendCurve =
            flatCurve({{0, 0}, {H[n - 1].blendStart, 0}, {H[n - 2].blendEnd, 1}, {1, 1}});
    }

    auto& S = settings.splatTexturesSteepness;
    // Time is in degrees here, 0 to 90, not normalised height. The splat stage reads no other
    // steepness layer's curve.
    if (!S.empty()) S[0].blendCurve = flatCurve({{0, 0}, {S[0].blendStart, 0}, {S[0].blendEnd, 1}, {90, 1}});
}

std::vector<SplatPrototype> CreateSplatPrototypes(const LandweaveSettings& settings) {
    std::vector<SplatPrototype> prototypes;
    auto add = [&](const PropertiesSplatTexture& layer) {
        SplatPrototype p;
        p.texture = layer.diffuseTexture;
        p.normalMap = layer.normalTexture;
        p.metallic = 0;
        p.smoothness = 0;
        p.specular = engine::Color::white();
        p.tileOffset = {0, 0};
        p.tileSize = {layer.tileSize, layer.tileSize};
        prototypes.push_back(p);
    };
    for (const auto& layer : settings.splatTexturesHeightness) add(layer);
    for (const auto& layer : settings.splatTexturesSteepness) add(layer);
    return prototypes;
}

void UpdateTiles_AlphamapThread(std::stop_token stop, const LandweaveSettings& settings, SplatMap& splat,
                                const TerrainSampleGrid& samples) {
    const int m = settings.alphamapResolution.resolutionInt();
    const int a = terrainSamplesResolution(settings);
    if (samples.rows() != a || samples.cols() != a) {
        ENGINE_ASSERT(!"splat stage before the samples stage: run UpdateTiles_TerrainSamplesThread first");
        return;
    }
    const auto& H = settings.splatTexturesHeightness;
    const auto& S = settings.splatTexturesSteepness;
    const int nH = static_cast<int>(H.size());
    const int nS = static_cast<int>(S.size());
    splat.resize(m, nH + nS);
    if (nH + nS == 0) return;

    // Whole-number stride from splat cells to samples: with a = 1025 and m = 513 it is 2, and the
    // last cell, 512, reads sample 1024, the tile's far edge.
    const int b = (a - 1) / (m - 1);
    // A maximum height of 0 makes every normalised height 0 instead of dividing by zero.
    const float inverseMaxHeight = settings.heightmapMaxHeight != 0 ? 1.0f / settings.heightmapMaxHeight : 0.0f;
    for (int r = 0; r < m && !stop.stop_requested(); r++) {
        const TerrainSample* row = samples.row(b * r);
        for (int c = 0; c < m; c++) {
            const TerrainSample& s = row[b * c];
            const float w = nS == 0 ? 0.0f : S[0].blendCurve.evaluate(s.steepness);
            const float normalisedHeight = s.height * inverseMaxHeight;
            for (int k = 0; k < nH; k++) splat.at(r, c, k) = (1.0f - w) * H[k].blendCurve.evaluate(normalisedHeight);
            for (int k = 0; k < nS; k++) splat.at(r, c, nH + k) = w;
        }
    }
}

} // namespace terrain
