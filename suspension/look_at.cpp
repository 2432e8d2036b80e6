/*
 * Aims a pivot at a point on the target and carries the piece along as the pivot's child. Creation
 * builds that pair and may record a rest length; each late frame re-aims the pivot and, if asked,
 * scales it by current length over rest length.
 */
#include "suspension/look_at.h"

#include "suspension/pivot.h"
#include "suspension/transform_extensions.h"

namespace suspension {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

void LookAt::computedFields(engine::FieldVisitor& v) {
    v.visit("TargetPoint", engine::property<&LookAt::TargetPoint>(*this));
    v.visit("GetDistance", engine::property<&LookAt::GetDistance>(*this));
}

Vector3 LookAt::TargetPoint() const {
    if (const Transform* target = Target.get()) return target->pointToWorld(Offset);
    const Transform* pivot = RotateTransform.get();
    return pivot ? pivot->position() : transform().position();
}

float LookAt::GetDistance() const {
    const Transform* pivot = RotateTransform.get();
    if (!pivot || !Target) return 0;
    return engine::distance(pivot->position(), TargetPoint());
}

void LookAt::onCreate() {
    Transform& piece = transform();
    Transform& pivot = createPivot(piece, PivotRotation::Upright);
    RotateTransform = &pivot;
    // Keeping the world pose holds the piece in place; the fixed local rotation must come after
    // this, since reparenting rewrites the local rotation.
    piece.setParent(&pivot, true);
    if (const auto local = pivotLocalRotation(Direction.direction)) piece.setLocalRotation(*local);
    // Needs RotateTransform already set, because GetDistance returns 0 without a pivot.
    if (WithChangeScale) StartDistance = GetDistance();
}

void LookAt::onLateFrame() {
    Transform* pivot = RotateTransform.get();
    const Transform* target = Target.get();
    if (!m_missingTarget.check(pivot && target, *this, "no Target (or its pivot is gone); the piece keeps its aim"))
        return;
    // Read before the reset below, which would wipe it.
    const float roll = pivot->localEulerAngles().z;
    // With the pivot unrotated, the point comes out along the parent's axes, as a local rotation
    // needs; otherwise it would be measured relative to last frame's aim.
    pivot->setLocalRotation(Quaternion::identity());
    const Vector3 p = pivot->pointToLocal(target->pointToWorld(Offset));
    pivot->setLocalRotation(Quaternion::lookRotation(p, Vector3::up()));
    TransformExtensions::SetLocalEulerZ(*pivot, roll);
    if (!WithChangeScale) return;
    // A piece created on its aim point has no length to keep: dividing by it would scale the piece
    // to infinity. It keeps its scale instead.
    if (!(StartDistance > 0)) {
        if (!m_reportedNoStartDistance)
            engine::logWarning("SUSPENSION: " + object().path() +
                               " LookAt: started on its aim point (StartDistance 0); the piece does not stretch");
        m_reportedNoStartDistance = true;
        return;
    }
    // A StartDistance of 0.5 and a current distance of 0.6 give a z scale of 1.2.
    TransformExtensions::SetLocalScaleZ(*pivot, GetDistance() / StartDistance);
}

} // namespace suspension
