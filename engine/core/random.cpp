// engine/core/random.cpp — xoshiro256** seeded through splitmix64.
//
// Every mapping from raw bits to a range is written here, so a seed gives the same numbers with any
// standard library and on any platform (tiles must match between builds).
#include "engine/core/random.h"

#include <cmath>

namespace engine {

namespace {

uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// 24 random bits: exactly what a float mantissa holds, so every step is representable.
constexpr float kInv2Pow24 = 1.0f / 16777216.0f;
constexpr float kInv2Pow24Minus1 = 1.0f / 16777215.0f;
constexpr double kInv2Pow53 = 1.0 / 9007199254740992.0;

// A function-local static, so a component built during static initialisation still finds it ready.
SeededRandom& shared() {
    static SeededRandom generator(0x5EED);
    return generator;
}

} // namespace

// ---- SeededRandom ----

SeededRandom::SeededRandom(uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the state; xoshiro must never start all-zero,
    // and splitmix64 output of four consecutive steps cannot all be zero.
    uint64_t s = seed;
    for (uint64_t& word : m_state) word = splitmix64(s);
}

uint64_t SeededRandom::nextBits() {
    const uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

int SeededRandom::next(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // The span of two ints always fits 32 unsigned bits; computed in 64 so INT_MIN..INT_MAX cannot overflow.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hiExclusive) - lo);
    // Multiply-and-shift with rejection of the few low products that would bias the result
    // (Lemire's method), so every value in the span is equally likely.
    uint64_t product = (nextBits() >> 32) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            product = (nextBits() >> 32) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(product >> 32));
}

float SeededRandom::nextFloat(float lo, float hi) {
    if (!(hi > lo)) return lo;
    const float u = static_cast<float>(nextBits() >> 40) * kInv2Pow24;
    const float v = lo + (hi - lo) * u;
    // Rounding near the top of a wide range can land on hi itself; the range is half-open.
    return v < hi ? v : std::nextafter(hi, lo);
}

double SeededRandom::nextDouble() {
    return static_cast<double>(nextBits() >> 11) * kInv2Pow53;
}

// ---- Random ----

void Random::seed(uint64_t seed) {
    shared() = SeededRandom(seed);
}

float Random::value() {
    return static_cast<float>(shared().nextBits() >> 40) * kInv2Pow24Minus1;
}

int Random::range(int lo, int hiExclusive) {
    return shared().next(lo, hiExclusive);
}

float Random::range(float lo, float hiInclusive) {
    // Either order works: the result lies between the two, both ends included.
    const float v = lo + (hiInclusive - lo) * value();
    return hiInclusive >= lo ? clamp(v, lo, hiInclusive) : clamp(v, hiInclusive, lo);
}

Vector3 Random::pointInUnitSphere() {
    // Rejection from the cube keeps the ball uniform; about half the draws are kept.
    for (;;) {
        const Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (sqrLength(p) <= 1.0f) return p;
    }
}

Vector2 Random::pointInUnitCircle() {
    for (;;) {
        const Vector2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (dot(p, p) <= 1.0f) return p;
    }
}

} // namespace engine
