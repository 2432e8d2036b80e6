// engine/core/random.h — the shared seedable generator and the terrain's per-tile generator.
//
// Both produce the same sequence for the same seed on every standard library: the mappings from
// raw bits to ranges are our own code, never <random>'s distributions.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// The one shared generator of gameplay (random paint, rain, camera shake). Main thread only.
class Random {
public:
    static void seed(uint64_t seed);
    static float value();                          // [0, 1]
    static int range(int lo, int hiExclusive);     // [lo, hi); lo when hi <= lo
    static float range(float lo, float hiInclusive); // [lo, hi]
    static Vector3 pointInUnitSphere();            // uniform inside the unit ball
    static Vector2 pointInUnitCircle();
};

// A generator of its own for one piece of seeded work (a terrain tile); copyable, no shared state.
// Safe to use on any thread (each thread its own instance).
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed);
    // Integer in [lo, hiExclusive); lo when hiExclusive <= lo.
    int next(int lo, int hiExclusive);
    // Float in [lo, hi).
    float nextFloat(float lo, float hi);
    // [0, 1)
    double nextDouble();
    uint64_t nextBits();

private:
    uint64_t m_state[4];
};

} // namespace engine
