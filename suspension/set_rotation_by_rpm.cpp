/*
 * Spins a piece from its wheel's rpm, optionally aiming it at a target first. Creation decides
 * which transform turns, the piece itself or a new pivot above it, and which axis it spins about.
 * Each late frame aims, smooths the rate and then adds the spin, so the spin angle lives in the
 * transform's own rotation.
 */
#include "suspension/set_rotation_by_rpm.h"

#include <string>

#include "suspension/pivot.h"
#include "suspension/transform_extensions.h"

namespace suspension {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Moves along the shorter way round: from 100 towards 300 the wrapped difference is -160, so the
// next value is 95. The rate may therefore settle a multiple of 360 away from the rpm.
float smoothSpinRate(float current, float rpm) { return engine::moveTowardsAngle(current, rpm, kSpinRateStep); }

void SetRotationByRPM::computedFields(engine::FieldVisitor& v) {
    v.visit("_Axis", engine::property<&SetRotationByRPM::axisValue>(*this));
}

void SetRotationByRPM::onCreate() {
    if (!WheelCollider) {
        engine::logError("wheelCollider is null");
        setEnabled(false);
    }
    Transform& piece = transform();
    if (TargetTransform) {
        Transform& pivot = createPivot(piece, PivotRotation::Piece);
        RotateTransform = &pivot;
        piece.setParent(&pivot, true);
        if (const auto local = pivotLocalRotation(TargetDirection.direction)) piece.setLocalRotation(*local);
    } else {
        RotateTransform = &piece;
    }
    if (const auto axis = axisVector(AxisRotate)) {
        m_axis = *axis;
        // Relies on Axis numbering X, Y, Z as 0, 1, 2, the order the aim step tests.
        m_keptEuler = static_cast<int>(AxisRotate);
    } else {
        // Spinning about nothing and aiming with no angle to keep would leave the piece in an
        // undefined pose; leaving it untouched is the honest fallback.
        engine::logError("SUSPENSION: " + object().path() + " SetRotationByRPM: AxisRotate " +
                         std::to_string(static_cast<int>(AxisRotate)) + " is not X, Y or Z; the piece will not spin");
    }
}

float SetRotationByRPM::SetRotate() {
    Transform* rotate = RotateTransform.get();
    const Transform* target = TargetTransform.get();
    if (!rotate || !target || m_keptEuler < 0) return 0;
    // Taken before lookAt, which replaces the whole rotation and would lose the spin built up so
    // far.
    const Vector3 euler = rotate->localEulerAngles();
    const float kept = m_keptEuler == 0 ? euler.x : m_keptEuler == 1 ? euler.y : euler.z;
    rotate->lookAt(target->position(), Vector3::up());
    switch (m_keptEuler) {
    case 0: TransformExtensions::SetLocalEulerX(*rotate, kept); break;
    case 1: TransformExtensions::SetLocalEulerY(*rotate, kept); break;
    default: TransformExtensions::SetLocalEulerZ(*rotate, kept); break;
    }
    return kept;
}

void SetRotationByRPM::onLateFrame() {
    const engine::WheelCollider* wheel = WheelCollider.get();
    if (!m_missingWheel.check(wheel, *this, "its WheelCollider is gone; the piece stops spinning")) return;
    if (TargetTransform) SetRotate();
    // Runs before the axis test, so the smoothed rate follows the wheel even when nothing can
    // turn.
    LerpPrm = smoothSpinRate(LerpPrm, wheel->rpm());
    Transform* rotate = RotateTransform.get();
    if (!rotate || m_keptEuler < 0) return;
    // At a smoothed 100 rpm, multiplier 6 and a 0.02 s frame, this is 12 degrees.
    const float degrees = LerpPrm * RotationMultiplier * engine::Time::deltaTime();
    // Multiplying on the right applies the turn about the transform's own axis, not its parent's.
    rotate->setLocalRotation(rotate->localRotation() * Quaternion::angleAxis(degrees, m_axis));
}

} // namespace suspension
