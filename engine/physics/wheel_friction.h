// engine/physics/wheel_friction.h — the tyre's grip as a function of slip.
//
// Slip is the speed, in metres per second, at which the tyre's contact patch slides over the
// ground along one direction (forward: wheel rim speed minus ground speed; sideways: the contact's
// sideways speed). Grip is a friction coefficient: force = grip x load. The curve rises in a
// straight line from (0, 0) to the extremum, falls in a straight line to the asymptote and stays
// there, all scaled by stiffness.
#pragma once

#include "engine/core/reflect.h"

namespace engine {

struct WheelFrictionCurve {
    ENGINE_RECORD(WheelFrictionCurve)
    ENGINE_FIELD(float, extremumSlip) = 0.4f;
    ENGINE_FIELD(float, extremumValue) = 1.0f;
    ENGINE_FIELD(float, asymptoteSlip) = 0.8f;
    ENGINE_FIELD(float, asymptoteValue) = 0.5f;
    ENGINE_FIELD(float, stiffness) = 1.0f;

    // Grip at |slip|; never negative.
    float evaluate(float slip) const;
};

// The friction force F >= 0 that one time step leaves consistent with the curve, solved backwards
// (implicitly) so it stays stable at any step: after the step the slip is s = slip - F x compliance
// and F = load x curve(s) with 0 <= s <= slip. `slip` is what the step would end with if the tyre
// pushed nothing (>= 0; mirror negative slips), `compliance` is the slip one newton removes over
// the step (step x inverse mass seen at the contact). Of several solutions the one with the most
// grip (the smallest s) is taken, so a tyre that can regain grip in one step does.
float solveFriction(const WheelFrictionCurve& curve, float slip, float load, float compliance);

} // namespace engine
