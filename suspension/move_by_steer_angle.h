// suspension/move_by_steer_angle.h — a piece that slides with the steering (a steering rack).
//
// Created: StartLocalPosition = the local position. Late frame: local position =
// StartLocalPosition + Direction.vector3 x steer angle x Mulriplier, so a straight wheel puts the
// piece back exactly where it started.
#pragma once

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "suspension/direction.h"
#include "suspension/missing_reference.h"

namespace suspension {

class MoveBySteerAngle final : public engine::Component {
    ENGINE_COMPONENT(MoveBySteerAngle)

    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, WheelCollider);
    ENGINE_FIELD(suspension::Direction, Direction); // only its vector3 is used
    ENGINE_FIELD(float, Mulriplier) = 0;            // metres (of Direction.vector3) per degree of steer
    ENGINE_FIELD(engine::Vector3, StartLocalPosition);

    void onCreate() override;
    void onLateFrame() override;

private:
    MissingReference m_missingWheel;
};

} // namespace suspension
