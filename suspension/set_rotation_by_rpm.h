// suspension/set_rotation_by_rpm.h — a piece that spins with its wheel (a brake disc, a drive shaft),
// optionally aiming at a target while it spins.
//
// Created:
//   1. without a WheelCollider: logs the error "wheelCollider is null" and disables itself; the
//      rest still runs, so the piece is set up should it be enabled again with a wheel;
//   2. with a TargetTransform: makes the pivot "AxleTransformHelper" at the piece's world position
//      and rotation, moves the piece under it and gives the piece its local rotation from
//      TargetDirection (pivotLocalRotation); RotateTransform = the pivot. Otherwise RotateTransform
//      is the piece itself;
//   3. _Axis = AxisRotate's vector, and the aim step keeps that axis's local Euler angle.
// Late frame:
//   1. with a target, the aim step (SetRotate): RotateTransform looks at the target with world up
//      and keeps its Euler angle about AxisRotate, so it faces the target with every angle but its spin;
//   2. LerpPrm = smoothSpinRate(LerpPrm, the wheel's rpm);
//   3. RotateTransform turns by LerpPrm x RotationMultiplier x frame time degrees about _Axis.
// With RotationMultiplier 6 the piece turns at its wheel's true rate; 1 gives a sixth of it. Axis X
// points left: a piece spinning with its wheel about X wants a negative multiplier.
#pragma once

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "suspension/axis.h"
#include "suspension/direction.h"
#include "suspension/missing_reference.h"

namespace suspension {

inline constexpr float kSpinRateStep = 5.0f; // rpm LerpPrm may move per frame

// LerpPrm's step towards the wheel's rpm, both read as angles in degrees: the difference wrapped into
// (-180, 180] is taken whole when inside +-5 and otherwise walked by 5. From rest, 3 rpm is reached
// in one frame and 100 rpm in twenty; 1000 rpm (wrapped difference -80) is first walked down to -80
// and then taken whole. The wheel's visible spin shows nothing of the difference between 1000 and
// -80 rpm at frame rate, which is what the step was chosen for.
float smoothSpinRate(float current, float rpm);

class SetRotationByRPM final : public engine::Component {
    ENGINE_COMPONENT(SetRotationByRPM)

    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, WheelCollider);
    ENGINE_FIELD(float, RotationMultiplier) = 1; // degrees per second per rpm
    ENGINE_FIELD(Axis, AxisRotate) = Axis::X;
    ENGINE_FIELD(engine::Ref<engine::Transform>, TargetTransform); // optional point to aim at
    ENGINE_FIELD(suspension::Direction, TargetDirection);
    ENGINE_FIELD(engine::Ref<engine::Transform>, RotateTransform); // what spins, set at creation
    ENGINE_FIELD(float, LerpPrm) = 0;                              // smoothed spin rate, rpm

    // "_Axis" (read-only): the spin axis vector set at creation; zero while AxisRotate is not X, Y, Z.
    void computedFields(engine::FieldVisitor& v);

    // The aim step: returns the Euler angle it kept (degrees), 0 when there is nothing to aim.
    float SetRotate();

    void onCreate() override;
    void onLateFrame() override;

private:
    engine::Vector3 axisValue() const { return m_axis; }

    // A leading underscore and a capital are the language's own names, so _Axis lives under another
    // member name and keeps its scene name through computedFields.
    engine::Vector3 m_axis;
    int m_keptEuler = -1; // 0, 1, 2: the local Euler component the aim step keeps; -1: no aim step
    MissingReference m_missingWheel;
};

} // namespace suspension
