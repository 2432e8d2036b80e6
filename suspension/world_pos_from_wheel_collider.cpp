/*
 * Copies a wheel collider's world pose onto this object as its flags allow.
 */
#include "suspension/world_pos_from_wheel_collider.h"

namespace suspension {

void WorldPosFromWheelCollider::onLateFrame() {
    const engine::WheelCollider* wheel = WheelCollider.get();
    if (!m_missingWheel.check(wheel, *this, "no WheelCollider to follow; the piece stays where it is")) return;
    const engine::Pose pose = wheel->getWorldPose();
    Position = pose.position;
    Rotation = pose.rotation;
    engine::Transform& t = transform();
    if (SetPosition) {
        t.setPosition(Position);
        // Must follow setPosition: the local position is freshly reset there, so the offset does
        // not accumulate from frame to frame.
        t.setLocalPosition(t.localPosition() + OffsetPosition);
    }
    if (SetRotation) t.setRotation(Rotation);
}

} // namespace suspension
