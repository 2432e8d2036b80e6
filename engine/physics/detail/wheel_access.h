// engine/physics/detail/wheel_access.h — a wheel's simulated state set by hand, for tests of what reads
// a wheel (suspension pieces, visuals) without a physics world stepping it. The next physics step
// overwrites both values.
#pragma once

#include <algorithm>

#include "engine/physics/wheel_collider.h"

namespace engine {

struct WheelAccess {
    // As rpm() will report it.
    static void setRpm(WheelCollider& wheel, float rpm) { wheel.m_angularVelocity = rpm * 2.0f * kPi / 60.0f; }
    // Metres below full compression, clamped to 0..suspensionDistance, as travel() and getWorldPose() report it.
    static void setTravel(WheelCollider& wheel, float travel) {
        travel = std::clamp(travel, 0.0f, std::max(0.0f, wheel.suspensionDistance));
        wheel.m_travel = travel;
        wheel.m_prevTravel = travel;
        wheel.m_poseBlend = 1;
    }
};

} // namespace engine
