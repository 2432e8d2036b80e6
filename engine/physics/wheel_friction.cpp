#include "engine/physics/wheel_friction.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The curve as three straight pieces: grip = m0 + m1 * s on [lo, hi).
struct Piece {
    float lo, hi, m0, m1;
};

int pieces(const WheelFrictionCurve& c, Piece out[3]) {
    const float k = std::max(0.0f, c.stiffness);
    const float e = std::max(0.0f, c.extremumSlip);
    const float ev = std::max(0.0f, c.extremumValue) * k;
    const float a = std::max(e, c.asymptoteSlip);
    const float av = std::max(0.0f, c.asymptoteValue) * k;
    int n = 0;
    if (e > 0) out[n++] = {0, e, 0, ev / e};
    if (a > e) out[n++] = {e, a, ev - (av - ev) / (a - e) * e, (av - ev) / (a - e)};
    out[n++] = {a, INFINITY, a > e || e > 0 ? av : ev, 0};
    return n;
}

} // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::fabs(slip);
    Piece p[3];
    const int n = pieces(*this, p);
    for (int i = 0; i < n; ++i)
        if (s < p[i].hi) return std::max(0.0f, p[i].m0 + p[i].m1 * s);
    return std::max(0.0f, p[n - 1].m0);
}

float solveFriction(const WheelFrictionCurve& curve, float slip, float load, float compliance) {
    if (!(slip > 0) || !(load > 0)) return 0;
    if (!(compliance > 0)) return load * curve.evaluate(slip); // nothing gives way: the slip stays
    // After the step s = slip - F * compliance and F = load * grip(s): on each straight piece
    // load * (m0 + m1 s) = (slip - s) / compliance is linear in s.
    Piece p[3];
    const int n = pieces(curve, p);
    const float inv = 1.0f / compliance;
    for (int i = 0; i < n; ++i) {
        const float lo = p[i].lo;
        const float hi = std::min(p[i].hi, slip);
        if (lo > hi) break;
        const float denom = load * p[i].m1 + inv;
        if (std::fabs(denom) < 1e-12f) continue;
        const float s = (slip * inv - load * p[i].m0) / denom;
        if (s >= lo - 1e-6f && s <= hi + 1e-6f) return std::max(0.0f, (slip - std::clamp(s, 0.0f, slip)) * inv);
    }
    // Unreachable for a continuous curve; stay on the safe side of both limits.
    return std::min(slip * inv, load * curve.evaluate(slip));
}

} // namespace engine
