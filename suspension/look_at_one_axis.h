// suspension/look_at_one_axis.h — a piece aimed at a point by turning about one axis only (a
// transverse arm or rod that swings up and down about the car's length).
//
// Created:
//   1. without a TargetTransform: logs the error "targetTransform is null", disables itself and
//      creates nothing;
//   2. ParentTransform: "Parent_<piece name>" under the piece's parent at its position, with identity
//      local rotation: the fixed frame the piece turns in;
//   3. RotateTransform: "RotateObject_<piece name>" under it at the same position; the piece moves
//      under RotateTransform keeping its world pose;
//   4. the piece's local rotation from ForwardDirection.direction (oneAxisLocalRotation).
// Late frame:
//   1. p = the aim point in ParentTransform's coordinates; a = the x Euler angle (0..360) of
//      lookRotation(p, up): how far p lies below ParentTransform's horizontal plane (30 deg above
//      gives 330); -a with InvertionLookAtDirection;
//   2. RotateTransform's local Euler angles = (a, 90, 0): its forward is ParentTransform's +x tilted
//      by the aim point's elevation, turned about ParentTransform's z axis only;
//   3. TransformClingingToTarget, when set, goes to the aim point.
// A piece on the -x side points there with ForwardDirection Back and InvertionLookAtDirection.
#pragma once

#include "engine/core/scene.h"
#include "suspension/direction.h"
#include "suspension/missing_reference.h"

namespace suspension {

class LookAtOneAxis final : public engine::Component {
    ENGINE_COMPONENT(LookAtOneAxis)

    ENGINE_FIELD(engine::Ref<engine::Transform>, TargetTransform);
    ENGINE_FIELD(engine::Ref<engine::Transform>, TransformClingingToTarget); // optional
    ENGINE_FIELD(suspension::Direction, ForwardDirection);
    ENGINE_FIELD(engine::Vector3, OffsetPosition); // the aim point, in TargetTransform's local coordinates
    ENGINE_FIELD(bool, InvertionLookAtDirection) = false;
    ENGINE_FIELD(engine::Ref<engine::Transform>, RotateTransform); // made at creation
    ENGINE_FIELD(engine::Ref<engine::Transform>, ParentTransform); // made at creation

    // The aim point, world; the piece's position while there is no target.
    engine::Vector3 TargetPosition() const;
    // "TargetPosition", read-only.
    void computedFields(engine::FieldVisitor& v);

    void onCreate() override;
    void onLateFrame() override;

private:
    MissingReference m_missingTarget;
};

} // namespace suspension
