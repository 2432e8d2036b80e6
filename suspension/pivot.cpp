/*
 * Creates the helper object that pieces turn about, choosing its world rotation from the piece or
 * from the topmost ancestor.
 */
#include "suspension/pivot.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace suspension {

using engine::Quaternion;
using engine::Transform;

namespace {

Quaternion uprightRotation(const Transform& piece) {
    const Transform* car = piece.parent();
    while (car && car->parent()) car = car->parent();
    // A piece without a parent has no car above it and gets identity.
    return car ? car->rotation() : Quaternion::identity();
}

} // namespace

Transform& createPivot(const Transform& piece, PivotRotation rotation) {
    engine::SceneObject& pivot = engine::SceneObject::create(std::string(kPivotName));
    Transform& t = pivot.transform();
    t.setPosition(piece.position());
    t.setRotation(rotation == PivotRotation::Piece ? piece.rotation() : uprightRotation(piece));
    // Parented last with the world pose kept, so the values set above survive.
    t.setParent(piece.parent(), true);
    return t;
}

} // namespace suspension
