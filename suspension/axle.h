// suspension/axle.h — a beam axle between two wheels: it rides at their mean height, rolls with
// their height difference and spins the two wheel views at their colliders' rates.
//
// Created: the pivot "AxleTransformHelper" (TransformHelper) beside the axle, at its position,
// upright; the axle object stays under its parent. Distance = the distance between the two wheel
// centres (track width).
// Late frame:
//   1. the wheel centres, in the pivot's coordinates, into LeftWheelPosition / RightWheelPosition;
//   2. local position = the pivot's local position + (0, (left y + right y) / 2, 0);
//   3. roll = (AngleMiltiplier when left y <= right y, else -AngleMiltiplier) x |left y - right y| /
//      Distance degrees about (0, 0, 1): linear in the height difference, so with the default 45 one
//      wheel a full track width above the other rolls the axle by 45 degrees (180/pi matches the true
//      angle for small differences);
//   4. each wheel view turns by its collider's rpm x 6 x frame time degrees about its own +x.
#pragma once

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "suspension/missing_reference.h"

namespace suspension {

class Axle final : public engine::Component {
    ENGINE_COMPONENT(Axle)

    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, LeftWheelCollider);
    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, RightWheelCollider);
    ENGINE_FIELD(engine::Ref<engine::Transform>, LeftWheelView); // optional
    ENGINE_FIELD(engine::Ref<engine::Transform>, RightWheelView);
    ENGINE_FIELD(float, AngleMiltiplier) = 45; // degrees of roll per unit of height difference per unit of track
    ENGINE_FIELD(engine::Vector3, LeftWheelPosition);
    ENGINE_FIELD(engine::Vector3, RightWheelPosition);
    ENGINE_FIELD(engine::Ref<engine::Transform>, TransformHelper); // the pivot, made at creation
    ENGINE_FIELD(float, Distance) = 0;                             // track width at creation, metres

    void onCreate() override;
    void onLateFrame() override;

private:
    MissingReference m_missingWheels;
};

} // namespace suspension
