// suspension/world_pos_from_wheel_collider.h — a piece that rides on a wheel's centre (a hub, an
// upright, the visible wheel), late in every frame.
//
// Late frame: reads the wheel's world pose into Position and Rotation; with SetPosition the object
// goes to Position and then OffsetPosition is added to its local position (the parent's axes);
// with SetRotation it takes Rotation (travel, steer and spin). Both off: it only records the pose.
#pragma once

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "suspension/missing_reference.h"

namespace suspension {

class WorldPosFromWheelCollider final : public engine::Component {
    ENGINE_COMPONENT(WorldPosFromWheelCollider)

    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, WheelCollider);
    ENGINE_FIELD(bool, SetPosition) = false;
    ENGINE_FIELD(bool, SetRotation) = false;
    ENGINE_FIELD(engine::Vector3, OffsetPosition); // added to the local position, parent's axes
    ENGINE_FIELD(engine::Vector3, Position);       // the last pose read, world
    ENGINE_FIELD(engine::Quaternion, Rotation);

    void onLateFrame() override;

private:
    MissingReference m_missingWheel;
};

} // namespace suspension
