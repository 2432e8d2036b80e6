// WheelCollider's own side: its fields, registration with the world and the pose and ground hit
// it reports. The step itself, suspension and tyres, is in wheel_solver.cpp.
#include "engine/physics/wheel_collider.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void WheelCollider::computedFields(FieldVisitor& v) {
    v.visit("rpm", property<&WheelCollider::rpm>(*this));
    v.visit("isGrounded", property<&WheelCollider::isGrounded>(*this));
}

void WheelCollider::onEnable() {
    physics::detail::addWheel(*this);
}
void WheelCollider::onDisable() {
    physics::detail::removeWheel(*this);
}

RigidBody* WheelCollider::attachedRigidbody() const {
    return getComponentInParent<RigidBody>();
}

Pose WheelCollider::getWorldPose() const {
    // The Transform already shows the body's drawn pose when it interpolates; travel and spin are
    // blended alike, so the wheel keeps its place on the body between steps.
    const Transform& t = transform();
    const Quaternion rotation = t.rotation();
    const Vector3 down = rotation * Vector3::down();
    float travel = m_travel;
    float spin = m_spinDegrees;
    if (m_poseBlend != 1.0f) {
        travel =
            std::clamp(lerpUnclamped(m_prevTravel, m_travel, m_poseBlend), 0.0f, std::max(0.0f, suspensionDistance));
        spin = m_spinDegrees + m_spinStepDegrees * (m_poseBlend - 1.0f);
    }
    const Pose pose{
        t.pointToWorld(center) + down * travel,
        rotation * Quaternion::angleAxis(steerAngle, Vector3::up()) * Quaternion::angleAxis(spin, Vector3::right()),
    };
    return pose;
}

std::optional<WheelHit> WheelCollider::getGroundHit() const {
    if (!m_grounded) return std::nullopt;
    return m_hit;
}

} // namespace engine
