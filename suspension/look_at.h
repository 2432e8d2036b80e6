// suspension/look_at.h — a piece aimed at a point, optionally stretched to keep touching it (an arm,
// a tie rod, a damper half).
//
// Created:
//   1. the pivot "AxleTransformHelper" (RotateTransform) under the piece's parent at its position,
//      upright; the piece moves under it keeping its world pose;
//   2. the piece's local rotation from Direction.direction (pivotLocalRotation);
//   3. with WithChangeScale, StartDistance = GetDistance().
// Late frame:
//   1. roll = the pivot's local Euler z;
//   2. the pivot's local rotation to identity, and p = the aim point in its coordinates (its scale as
//      the previous frame left it);
//   3. the pivot's local rotation = lookRotation(p, up), then its local Euler z = roll again: the
//      pivot never rolls away from its roll at creation;
//   4. with WithChangeScale, the pivot's local scale z = GetDistance() / StartDistance, so the piece
//      stretches or shrinks along the pivot's forward to keep reaching the aim point.
// Build the piece pointing along its own +z and unrotated in the car: the pivot does the aiming.
#pragma once

#include "engine/core/scene.h"
#include "suspension/direction.h"
#include "suspension/missing_reference.h"

namespace suspension {

class LookAt final : public engine::Component {
    ENGINE_COMPONENT(LookAt)

    ENGINE_FIELD(suspension::Direction, Direction);
    ENGINE_FIELD(engine::Ref<engine::Transform>, Target);
    ENGINE_FIELD(engine::Vector3, Offset); // the aim point, in Target's local coordinates
    ENGINE_FIELD(bool, WithChangeScale) = false;
    ENGINE_FIELD(engine::Ref<engine::Transform>, RotateTransform); // the pivot, made at creation
    ENGINE_FIELD(float, StartDistance) = 0;                        // pivot to aim point at creation

    // The aim point, world; the pivot's position while there is no Target.
    engine::Vector3 TargetPoint() const;
    // Pivot to aim point, metres; 0 without a pivot or a Target.
    float GetDistance() const;
    // "TargetPoint" and "GetDistance", read-only.
    void computedFields(engine::FieldVisitor& v);

    void onCreate() override;
    void onLateFrame() override;

private:
    MissingReference m_missingTarget;
    bool m_reportedNoStartDistance = false;
};

} // namespace suspension
