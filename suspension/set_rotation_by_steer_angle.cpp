#include "suspension/set_rotation_by_steer_angle.h"

namespace suspension {

void SetRotationBySteerAngle::onCreate() {
    if (!WheelCollider) {
        engine::logError("wheelCollider is null");
        setEnabled(false);
    }
    StartRotation = transform().localRotation();
}

void SetRotationBySteerAngle::onLateFrame() {
    const engine::WheelCollider* wheel = WheelCollider.get();
    // Present at creation, destroyed since: keep the last rotation rather than read a dead wheel.
    if (!m_missingWheel.check(wheel, *this, "its WheelCollider is gone; the piece keeps its rotation")) return;
    const std::optional<engine::Vector3> axis = axisVector(AxisRotate);
    if (!axis) return;
    transform().setLocalRotation(StartRotation *
                                 engine::Quaternion::angleAxis(wheel->steerAngle * SteerMultiplier, *axis));
}

} // namespace suspension
