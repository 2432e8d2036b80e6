// engine/core/key_curve.cpp
#include "engine/core/key_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool earlier(const Key& a, const Key& b) {
    return a.time < b.time;
}

// Cubic Hermite on one segment; `s` is 0..1 across it, tangents are value per second.
float hermite(const Key& a, const Key& b, float s) {
    const float span = b.time - a.time;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace

KeyCurve::KeyCurve(std::vector<Key> keys) : m_keys(std::move(keys)) {
    // Stable, so keys authored at the same time keep their order (a step is two keys at one time).
    std::stable_sort(m_keys.begin(), m_keys.end(), earlier);
}

float KeyCurve::evaluate(float time) const {
    if (m_keys.empty()) return 0;
    const Key& first = m_keys.front();
    const Key& last = m_keys.back();
    // Written as !(time > first) so a NaN time reads the first key instead of walking off the end.
    if (!(time > first.time)) return first.value;
    if (time >= last.time) return last.value;

    // Index search rather than std::upper_bound: keys() hands out the vector, and keys someone
    // unsorted by hand must give a wrong value, never a read outside it.
    size_t lo = 0, hi = m_keys.size() - 1;
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (time < m_keys[mid].time)
            hi = mid;
        else
            lo = mid;
    }
    const Key& a = m_keys[lo];
    const Key& b = m_keys[hi];
    // Sorted keys always give a positive span here (a.time <= time < b.time).
    if (!(b.time - a.time > 0)) return a.value;
    // An infinite tangent is how a designer asks for a step: hold the left key's value.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    return hermite(a, b, (time - a.time) / (b.time - a.time));
}

int KeyCurve::addKey(Key key) {
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key, earlier);
    at = m_keys.insert(at, key);
    return static_cast<int>(at - m_keys.begin());
}

KeyCurve KeyCurve::linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // A zero-length span has no slope; flat tangents keep the curve finite.
    const float span = timeEnd - timeStart;
    const float slope = span != 0 ? (valueEnd - valueStart) / span : 0.0f;
    return KeyCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

KeyCurve KeyCurve::constant(float timeStart, float timeEnd, float value) {
    return KeyCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

KeyCurve KeyCurve::easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return KeyCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

} // namespace engine
