// tuning/stance_limits.h — the range of each wheel-stance value the designer allows, shared by the
// garage's sliders, the stance panel's load and the driving scene's loader, so the three cannot
// disagree about what a stored value may be.
//
// A stored value outside its range (a value saved by a build with wider sliders, an edited store, a
// NaN) is not used: the readers fall back to the stock stance, 0, with one log line.
#pragma once

#include <cmath>

namespace tuning {

struct StanceRange {
    float min = 0;
    float max = 0;
    bool contains(float v) const { return std::isfinite(v) && v >= min && v <= max; }
};

struct StanceLimits {
    StanceRange camber{-3.0f, 10.0f};  // degrees; positive leans the wheel tops in
    StanceRange offset{-0.04f, 0.10f}; // metres; positive pushes the wheels out
    StanceRange height{-0.08f, 0.06f}; // metres of ride height; negative lowers the body
};
inline constexpr StanceLimits kStanceLimits{};

} // namespace tuning
