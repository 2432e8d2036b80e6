/*
 * Offsets a piece from its recorded start, so nothing accumulates between frames: 30 degrees of
 * steer at multiplier 0.002 moves it 0.06 times the vector.
 */
#include "suspension/move_by_steer_angle.h"

namespace suspension {

void MoveBySteerAngle::onCreate() { StartLocalPosition = transform().localPosition(); }

void MoveBySteerAngle::onLateFrame() {
    const engine::WheelCollider* wheel = WheelCollider.get();
    if (!m_missingWheel.check(wheel, *this, "no WheelCollider to steer by; the piece stays where it is")) return;
    transform().setLocalPosition(StartLocalPosition + Direction.vector3 * (wheel->steerAngle * Mulriplier));
}

} // namespace suspension
