/*
 * Turns terrain settings into grass: one function builds a detail prototype per grass layer, the
 * other fills each layer's grid of counts from the splat weights. Both walk detailsProperties in
 * order, so a prototype's index matches its layer's. The counts need a splat map of alphamap
 * resolution, and a stop request can leave grids partly filled.
 */
#include "terrain/grass_worker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"

namespace terrain {

std::vector<DetailPrototype> CreateDetailPrototypes(const LandweaveSettings& settings) {
    std::vector<DetailPrototype> prototypes;
    for (const PropertiesGrass& grass : settings.detailsProperties) {
        DetailPrototype p;
        p.bendFactor = grass.bendFactor;
        p.dryColor = grass.color1;
        p.healthyColor = grass.color2;
        p.minHeight = p.minWidth = grass.minScale;
        p.maxHeight = p.maxWidth = grass.maxScale;
        p.noiseSpread = 1;
        p.renderMode = grass.billboard ? DetailRenderMode::GrassBillboard : DetailRenderMode::GrassMesh;
        if (!isSet(grass.prototype) && !isSet(grass.prototypeTexture)) {
            p.solidTexture = SolidTexture{{0.5f, 0.5f, 0.5f, 1.0f}};
            p.usePrototypeMesh = false;
        } else {
            p.prototype = grass.prototype;
            p.prototypeTexture = grass.prototypeTexture;
            // A mesh wins when both mesh and texture are set.
            p.usePrototypeMesh = isSet(grass.prototype);
        }
        prototypes.push_back(p);
    }
    return prototypes;
}

void UpdateTiles_detailmapThread(std::stop_token stop, LandweaveSettings& settings, const SplatMap& splat) {
    const int g = settings.detailResolution.resolutionInt();
    const int m = settings.alphamapResolution.resolutionInt();
    if (splat.size() != m) {
        // A negated string literal is false, so this assertion fails whenever it is reached and
        // shows the text.
        ENGINE_ASSERT(!"grass stage before the splat stage: run UpdateTiles_AlphamapThread first");
        return;
    }
    // detailResolution is capped at the alphamap's by the settings check; should it not be, q = 0 keeps
    // every read inside the map instead of past its end.
    const int q = (m - 1) / (g - 1);
    const float perPatch = static_cast<float>(settings.detailResolutionIntPerPatch);
    for (PropertiesGrass& grass : settings.detailsProperties) {
        grass.detailLayer.resize(g, g);
        // Counts are added up below, so values from an earlier run must be cleared first.
        grass.detailLayer.fill(0);
        // Flags beyond the map's layers are ignored, and layers without a flag add nothing.
        const int flagged = std::min(static_cast<int>(grass.applyToSplatTexture.size()), splat.layers());
        // Each splat layer's share is rounded before it is added: two shares of 1.4 make 2, not 3.
        for (int i = 0; i < flagged; i++) {
            if (!grass.applyToSplatTexture[i]) continue;
            // With m = 513 and g = 129, q is 512 / 128 = 4, so the last grid row, 128, reads splat
            // row 512, the map's last.
            for (int r = 0; r < g; r++) {
                if (stop.stop_requested()) return;
                int* out = grass.detailLayer.row(r);
                // nearbyint rounds a half to the even neighbour under the default rounding mode: 2.5 -> 2.
                for (int c = 0; c < g; c++)
                    out[c] += static_cast<int>(std::nearbyint(splat.at(q * r, q * c, i) * grass.strength * perPatch));
            }
        }
    }
}

} // namespace terrain
