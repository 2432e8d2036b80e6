/*
 * Places a piece where the end of a fixed-length arm would be at the wheel's current height.
 * onCreate() settles the arc centre from the fields. Each late frame then measures the wheel from
 * that centre and swaps x for the arm's reach.
 */
#include "suspension/arc_move_from_wheel_collider.h"

#include <cmath>

namespace suspension {

using engine::Vector3;

void ArcMoveFromWheelCollider::computedFields(engine::FieldVisitor& v) {
    v.visit("_CenterArcPoint", engine::property<&ArcMoveFromWheelCollider::centerArcPointField,
                                                &ArcMoveFromWheelCollider::setCenterArcPoint>(*this));
    v.visit("CenterArcPoint", engine::property<&ArcMoveFromWheelCollider::CenterArcPoint>(*this));
}

Vector3 ArcMoveFromWheelCollider::CenterArcPoint() const {
    if (m_centerArcPoint != Vector3{}) return m_centerArcPoint;
    const Vector3 arm{ArmLength, 0, 0};
    return Invertion ? OffsetPosition - arm : OffsetPosition + arm;
}

// Once a nonzero centre is stored, later changes to OffsetPosition, ArmLength or Invertion no
// longer move it.
void ArcMoveFromWheelCollider::onCreate() { m_centerArcPoint = CenterArcPoint(); }

void ArcMoveFromWheelCollider::onLateFrame() {
    const engine::WheelCollider* wheel = WheelCollider.get();
    if (!m_missingWheel.check(wheel, *this, "no WheelCollider to follow; the piece stays where it is")) return;
    const engine::Pose pose = wheel->getWorldPose();
    Position = pose.position;
    Rotation = pose.rotation;
    Position = wheel->transform().pointToLocal(Position) + OffsetPosition;
    // With the computed centre, OffsetPosition cancels out in y and z.
    Position = Position - CenterArcPoint();
    // With ArmLength 0.5 and h 0.3 the reach is sqrt(0.25 - 0.09) = 0.4.
    const float h = Position.y - MaxLengthOnDistance * wheel->suspensionDistance;
    // Strict on both sides: at |h| = ArmLength the reach is 0 and beyond it there is no circle.
    if (-ArmLength < h && h < ArmLength) Position.x = OffsetPosition.x + std::sqrt(ArmLength * ArmLength - h * h);
    // Comes last, so the offset inside x is mirrored along with the reach.
    if (Invertion) Position.x = -Position.x;
    transform().setLocalPosition(Position);
}

} // namespace suspension
