// suspension/set_rotation_by_steer_angle.h — a piece that turns with the steering (a knuckle).
//
// Created: without a WheelCollider logs the error "wheelCollider is null" and disables itself
// (for good, unless something enables it again); StartRotation = the local rotation. Late frame:
// local rotation = StartRotation x (steer angle x SteerMultiplier degrees about AxisRotate's
// vector). An AxisRotate outside X, Y, Z leaves the piece untouched.
#pragma once

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "suspension/axis.h"
#include "suspension/missing_reference.h"

namespace suspension {

class SetRotationBySteerAngle final : public engine::Component {
    ENGINE_COMPONENT(SetRotationBySteerAngle)

    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, WheelCollider);
    ENGINE_FIELD(float, SteerMultiplier) = 1;
    ENGINE_FIELD(Axis, AxisRotate) = Axis::X;
    ENGINE_FIELD(engine::Quaternion, StartRotation);

    void onCreate() override;
    void onLateFrame() override;

private:
    MissingReference m_missingWheel;
};

} // namespace suspension
