// terrain/terrain_sample.h — the one height function of the terrain, defined on the whole x–z plane.
#pragma once

#include "terrain/noise_generator.h"
#include "terrain/terrain_records.h"

namespace terrain {

struct LandweaveShared;

// A snapshot of the shared sampler copies (see LandweaveShared). Workers take one per pass, so every
// sample of the pass reads the same values; the main thread takes a fresh one per query.
struct TerrainSampler {
    NoiseSampleSettings noise;
    float heightmapMaxHeight = 1;
    float heightmapSize = 1;
    bool isIsland = false;
    float islandRadiusMin = 0;
    float islandRadiusMax = 0;
    float nTilesHorizontal = 0;

    // Shared state without noise settings samples the default noise rather than dereferencing nothing.
    static TerrainSampler fromShared(const LandweaveShared& shared);

    // Pure; safe from any thread.
    TerrainSample sample(Vector3 coordinates) const;
    // out[j] = sample({x0 + step * j, 0, z}) for j in [0, count), bit for bit, four points at a time where
    // the noise kind allows it.
    void sampleRow(float x0, float step, int count, float z, TerrainSample* out) const;

private:
    TerrainSample finish(NoiseSample noiseSum, Vector3 coordinates) const;
};

// Height, slope and normal at (coordinates.x, coordinates.z) from the shared copies; y is ignored.
// Main thread, or a worker while a pass keeps the settings still.
TerrainSample GetTerrainSample(Vector3 coordinates);

// The island rim: 1 within fallofStartRadius of the world origin (horizontally), 0 beyond
// fallofEndRadius, (1 - t^2)^2 between, with its derivative. Pure.
NoiseSample QuadraticFallofCurve(Vector3 point, float fallofStartRadius, float fallofEndRadius);

} // namespace terrain
