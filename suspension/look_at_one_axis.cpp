/*
 * Swings a piece towards a target about a single axis, using two nested objects: a fixed outer
 * frame to measure in and an inner one that turns and carries the piece. Creation builds the chain
 * from the outside in; the late frame only writes the inner object's angles.
 */
#include "suspension/look_at_one_axis.h"

namespace suspension {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

void LookAtOneAxis::computedFields(engine::FieldVisitor& v) {
    v.visit("TargetPosition", engine::property<&LookAtOneAxis::TargetPosition>(*this));
}

Vector3 LookAtOneAxis::TargetPosition() const {
    if (const Transform* target = TargetTransform.get()) return target->pointToWorld(OffsetPosition);
    return transform().position();
}

void LookAtOneAxis::onCreate() {
    if (!TargetTransform) {
        engine::logError("targetTransform is null");
        setEnabled(false);
        // Leaves both helper references unassigned here, so if they are still empty on a later
        // enable, the late frame's check stops it.
        return;
    }
    Transform& piece = transform();
    const Vector3 at = piece.position();

    Transform& frame = SceneObject::create("Parent_" + object().name()).transform();
    // Must happen while the piece still has its old parent, which the frame takes over.
    frame.setParent(piece.parent(), true);
    frame.setPosition(at);
    frame.setLocalRotation(Quaternion::identity());

    Transform& rotate = SceneObject::create("RotateObject_" + object().name()).transform();
    rotate.setParent(&frame, false);
    rotate.setPosition(at);

    piece.setParent(&rotate, true);
    if (const auto local = oneAxisLocalRotation(ForwardDirection.direction)) piece.setLocalRotation(*local);
    ParentTransform = &frame;
    RotateTransform = &rotate;
}

void LookAtOneAxis::onLateFrame() {
    const Transform* frame = ParentTransform.get();
    Transform* rotate = RotateTransform.get();
    const Transform* target = TargetTransform.get();
    if (!m_missingTarget.check(frame && rotate && target, *this,
                               "its target or turning frame is gone; the piece keeps its angle"))
        return;
    const Vector3 aim = target->pointToWorld(OffsetPosition);
    // A negated angle needs no wrapping: 330 becomes -330, the same turn as 30.
    float a = Quaternion::lookRotation(frame->pointToLocal(aim), Vector3::up()).toEuler().x;
    if (InvertionLookAtDirection) a = -a;
    // The 90 about y swings forward from +z to +x.
    rotate->setLocalEulerAngles({a, 90, 0});
    // Placed after the turn, so it lands on the aim point even if it hangs under the turning
    // object.
    if (Transform* cling = TransformClingingToTarget.get()) cling->setPosition(aim);
}

} // namespace suspension
