/*
 * Computes the ground at a point: a noise sum is remapped, faded out towards the island rim if
 * there is one, scaled to metres, and turned into a normal and a steepness. Single points and
 * whole rows end in the same finish step, which keeps their results alike. The sampler holds its
 * own copy of the values, so later changes to the shared state do not reach it.
 */
#include "terrain/terrain_sample.h"

#include <cmath>

#include "terrain/terrain_settings.h"

namespace terrain {

TerrainSampler TerrainSampler::fromShared(const LandweaveShared& shared) {
    TerrainSampler s;
    if (shared._heightmapNoiseSettings) s.noise = *shared._heightmapNoiseSettings;
    s.heightmapMaxHeight = shared._heightmapMaxHeight;
    s.heightmapSize = shared._heightmapSize;
    s.isIsland = shared._isIsland;
    s.islandRadiusMin = shared._islandRadiusMin;
    s.islandRadiusMax = shared._islandRadiusMax;
    s.nTilesHorizontal = shared._nTilesHorizontal;
    return s;
}

// The noise is read at the shifted point, but finish gets the unshifted one, because the island
// rim is measured from the world origin.
TerrainSample TerrainSampler::sample(Vector3 c) const {
    const Vector3 point{c.x - noise.offsetX, noise.offsetY, c.z - noise.offsetZ};
    return finish(NoiseGenerator::Sum(NoiseGenerator::method(noise.type), point, noise.frequency, noise.octaves,
                                      noise.lacunarity, noise.persistence),
                  c);
}

void TerrainSampler::sampleRow(float x0, float step, int count, float z, TerrainSample* out) const {
    int j = 0;
    if (NoiseGenerator::method(noise.type) == &NoiseGenerator::Perlin3D) {
        for (; j + 4 <= count; j += 4) {
            Vector3 coordinates[4], points[4];
            for (int lane = 0; lane < 4; lane++) {
                // Each x is computed from its index rather than by adding step repeatedly, so
                // rounding does not build up and the value equals the one the single-point path
                // uses.
                coordinates[lane] = {x0 + step * static_cast<float>(j + lane), 0, z};
                points[lane] = {coordinates[lane].x - noise.offsetX, noise.offsetY, z - noise.offsetZ};
            }
            NoiseSample sums[4];
            NoiseGenerator::SumPerlin3D4(points, noise.frequency, noise.octaves, noise.lacunarity, noise.persistence,
                                         sums);
            for (int lane = 0; lane < 4; lane++) out[j + lane] = finish(sums[lane], coordinates[lane]);
        }
    }
    // Takes the last one to three points of a row after the groups of four, or the whole row for
    // other noise kinds.
    for (; j < count; j++) out[j] = sample({x0 + step * static_cast<float>(j), 0, z});
}

TerrainSample TerrainSampler::finish(NoiseSample s, Vector3 c) const {
    // Maps -1..1 to 0..1, so a sum of -0.5 becomes 0.25.
    s = (s + 1.0f) * 0.5f;
    if (isIsland) {
        // Radii are fractions of this: 5 tiles of 1000 m give 2500 m, so 0.6 and 0.8 mean 1500 m
        // and 2000 m.
        const float halfGrid = nTilesHorizontal * heightmapSize * 0.5f;
        s = s * QuadraticFallofCurve(c, islandRadiusMin * halfGrid, islandRadiusMax * halfGrid);
    }
    s = s * heightmapMaxHeight;

    // normal = normalise(-dx, 1, -dz); its angle to up is atan of the slope's length, which stays exact on
    // gentle slopes where acos(normal.y) would lose the digits.
    const float dx = s.derivative.x, dz = s.derivative.z;
    const float slope2 = dx * dx + dz * dz;
    // A slope of 1 along x gives about 0.707, hence the normal (-0.707, 0.707, 0) and a steepness
    // of 45 degrees.
    const float invLength = 1.0f / std::sqrt(1.0f + slope2);
    TerrainSample out;
    out.height = s.value;
    out.derivative = s.derivative;
    out.normal = {-dx * invLength, invLength, -dz * invLength};
    out.steepness = std::atan(std::sqrt(slope2)) * engine::kRad2Deg;
    return out;
}

TerrainSample GetTerrainSample(Vector3 coordinates) {
    return TerrainSampler::fromShared(landweaveShared()).sample(coordinates);
}

NoiseSample QuadraticFallofCurve(Vector3 p, float r0, float r1) {
    const float d = std::sqrt(p.x * p.x + p.z * p.z);
    // Equal radii are a hard rim; dividing by their zero span would give NaN exactly on it (and at the
    // origin of an island whose grid width is still 0).
    if (!(r1 != r0)) return {d <= r0 ? 1.0f : 0.0f, {}};
    const float t = (d - r0) / (r1 - r0);
    if (t <= 0) return {1.0f, {}};
    if (t >= 1) return {0.0f, {}};
    const float t2 = t * t;
    const float theta = std::atan2(p.z, p.x);
    // The falloff's change per metre outwards, split into x and z below. It is 0 at t = 0 and t =
    // 1, so the rim joins both flat parts without a crease. At t = 0.5 over a 500 m span the value
    // is 0.5625 and this is -0.003.
    const float g = 4.0f * t * (t2 - 1.0f) / (r1 - r0);
    return {1.0f + t2 * (t2 - 2.0f), {g * std::cos(theta), 0.0f, g * std::sin(theta)}};
}

} // namespace terrain
