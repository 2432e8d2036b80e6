/*
 * Registers colliders with the physics world while they are enabled, measures their volume and
 * blends the material values of two touching surfaces. Volumes are worked out from the Transform's
 * world scale on each call and never stored, so a caller that keeps one must ask again after a
 * change of scale or shape. Box, sphere and capsule drop the sign of the scale first, so mirrored
 * objects still measure positive.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

float combineMaterial(float a, MaterialCombine modeA, float b, MaterialCombine modeB) {
    // Relies on the declaration order of MaterialCombine: Average against Multiply picks Multiply,
    // so 0.6 and 0.5 give 0.3.
    switch (std::max(modeA, modeB)) {
    case MaterialCombine::Average:
        return (a + b) * 0.5f;
    case MaterialCombine::Minimum:
        return std::min(a, b);
    case MaterialCombine::Multiply:
        return a * b;
    case MaterialCombine::Maximum:
        return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

RigidBody* Collider::attachedRigidbody() const {
    return getComponentInParent<RigidBody>();
}

void Collider::onEnable() {
    physics::detail::addCollider(*this);
}
void Collider::onDisable() {
    physics::detail::removeCollider(*this);
}

namespace {
Vector3 absScale(const Transform& t) {
    const Vector3 s = t.worldScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
} // namespace

float BoxCollider::volume() const {
    const Vector3 s = scale(absScale(transform()), size);
    return std::fabs(s.x * s.y * s.z);
}

float SphereCollider::volume() const {
    const Vector3 s = absScale(transform());
    const float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
    return 4.0f / 3.0f * kPi * r * r * r;
}

float CapsuleCollider::volume() const {
    const Vector3 s = absScale(transform());
    const int axis = std::clamp(direction, 0, 2);
    const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::fabs(radius) * across;
    // Clamped at zero when the caps use up the whole height: height 2 and radius 0.5 along y at
    // scale (2, 1, 1) give r = 1 and no cylinder, leaving a sphere.
    const float cylinder = std::max(0.0f, std::fabs(height) * along - 2 * r);
    return kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
}

float MeshCollider::volume() const {
    if (!sharedMesh || !sharedMesh->isValid()) return 0;
    return meshVolume(*sharedMesh, transform().worldScale());
}

} // namespace engine
