// suspension/arc_move_from_wheel_collider.h — a piece on the circle an arm end of fixed length sweeps
// as its wheel rises and falls (a ball joint at the end of a wishbone).
//
// Created: _CenterArcPoint = CenterArcPoint(): the one set in the scene data when it is not zero,
// otherwise OffsetPosition + (ArmLength, 0, 0), or - (ArmLength, 0, 0) with Invertion.
// Late frame:
//   1. Position = the wheel's world pose position in the wheel collider object's coordinates,
//      + OffsetPosition, - CenterArcPoint();
//   2. h = Position.y - MaxLengthOnDistance x the wheel's suspension distance: the height above the
//      arm's level line;
//   3. for -ArmLength < h < ArmLength: Position.x = OffsetPosition.x + sqrt(ArmLength^2 - h^2), the
//      arm's horizontal reach at h (otherwise x stays as step 1 left it); Invertion mirrors x;
//   4. the piece's local position = Position: y and z follow the wheel, x is the reach.
// The piece's parent is the arm's frame: the wheel collider's axes, its origin where the reach is
// measured from. The pose's rotation is kept in Rotation and not applied.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"
#include "suspension/missing_reference.h"

namespace suspension {

class ArcMoveFromWheelCollider final : public engine::Component {
    ENGINE_COMPONENT(ArcMoveFromWheelCollider)

    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, WheelCollider);
    ENGINE_FIELD(engine::Vector3, OffsetPosition); // arm end from the wheel centre, wheel collider's coordinates
    ENGINE_FIELD(float, ArmLength) = 0;            // radius of the arc, metres
    ENGINE_FIELD(float, MaxLengthOnDistance) = 0;  // x suspension distance: height of the level arm above the centre
    ENGINE_FIELD(bool, Invertion) = false;         // mirror the piece to the other side of its local x axis
    ENGINE_FIELD(engine::Vector3, Position);       // working value
    ENGINE_FIELD(engine::Quaternion, Rotation);    // working value: the wheel pose's rotation, not applied
    // The scene editor's preview of the arc; nothing reads them while the game runs.
    ENGINE_FIELD(std::vector<engine::Vector3>, GizmoPoints);
    ENGINE_FIELD(float, GizmoArmLength) = 0;
    ENGINE_FIELD(float, GizmoSuspensionDistance) = 0;
    ENGINE_FIELD(float, GizmoMaxLengthOnDistance) = 0;

    // The arc's centre in the wheel collider's coordinates (see above).
    engine::Vector3 CenterArcPoint() const;
    void setCenterArcPoint(engine::Vector3 centre) { m_centerArcPoint = centre; }
    // "_CenterArcPoint" (scene data, zero = computed at creation) and "CenterArcPoint" (read-only).
    void computedFields(engine::FieldVisitor& v);

    void onCreate() override;
    void onLateFrame() override;

private:
    engine::Vector3 centerArcPointField() const { return m_centerArcPoint; }

    // _CenterArcPoint: a leading underscore and a capital are the language's own names.
    engine::Vector3 m_centerArcPoint;
    MissingReference m_missingWheel;
};

} // namespace suspension
