// engine/core/key_curve.h — designer curves: keys evaluated by cubic Hermite interpolation.
#pragma once

#include <vector>

namespace engine {

struct Key {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class KeyCurve {
public:
    KeyCurve() = default;
    explicit KeyCurve(std::vector<Key> keys); // sorted by time on the way in

    // Cubic Hermite between the neighbouring keys; constant outside the first and last key;
    // 0 for a curve without keys. Pure: safe from several threads at once.
    float evaluate(float time) const;

    // Keeps the keys sorted by time; returns the index of the new key.
    int addKey(Key key);
    int addKey(float time, float value) { return addKey(Key{time, value, 0, 0}); }
    const std::vector<Key>& keys() const { return m_keys; }
    // For editing values and tangents in place; keep the times sorted (addKey does).
    std::vector<Key>& keys() { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }

    static KeyCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static KeyCurve constant(float timeStart, float timeEnd, float value);
    static KeyCurve easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Key> m_keys;
};

} // namespace engine
