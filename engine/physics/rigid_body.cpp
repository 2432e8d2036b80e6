/*
 * Gathers what game code asks of a body between physics steps. Pushes add up in m_pending by mode
 * and sleep calls leave a request; the world reaches both through BodyAccess, so nothing moves
 * during these calls. Enabling and disabling register the body with the world, while the velocity
 * and density helpers work at once from the current fields and Transform.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_world.h"

namespace engine {

void RigidBody::computedFields(FieldVisitor& v) {
    v.visit("isSleeping", property<&RigidBody::isSleeping>(*this));
}

void RigidBody::operations(OperationVisitor& o) {
    o("SetDensity", &RigidBody::setDensity);
    o("Sleep", &RigidBody::sleep);
    o("WakeUp", &RigidBody::wakeUp);
}

void RigidBody::onEnable() {
    physics::detail::addBody(*this);
}
void RigidBody::onDisable() {
    physics::detail::removeBody(*this);
}

void RigidBody::addForce(Vector3 f, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        m_pending.force += f;
        break;
    case ForceMode::Acceleration:
        m_pending.acceleration += f;
        break;
    case ForceMode::Impulse:
        m_pending.impulse += f;
        break;
    case ForceMode::VelocityChange:
        m_pending.velocityChange += f;
        break;
    }
    m_pending.any = true;
}

void RigidBody::addRelativeForce(Vector3 localForce, ForceMode mode) {
    // Only the rotation is applied, so the object's scale never changes the force.
    addForce(transform().rotation() * localForce, mode);
}

void RigidBody::addTorque(Vector3 t, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force:
        m_pending.torque += t;
        break;
    case ForceMode::Acceleration:
        m_pending.angularAcceleration += t;
        break;
    case ForceMode::Impulse:
        m_pending.angularImpulse += t;
        break;
    case ForceMode::VelocityChange:
        m_pending.angularVelocityChange += t;
        break;
    }
    m_pending.any = true;
}

// An off-centre push is queued as the same push through the centre plus its turning effect: 10 N
// along z, 2 m out along x, adds the torque (0, -20, 0).
void RigidBody::addForceAtPosition(Vector3 f, Vector3 worldPoint, ForceMode mode) {
    addForce(f, mode);
    // Acceleration and velocity change about the centre are radians per second (squared) here, as
    // for addTorque: the lever arm turns the linear change into an angular one of the same kind.
    addTorque(cross(worldPoint - worldCenterOfMass(), f), mode);
}

void RigidBody::setDensity(float density) {
    // Written as a negation so that NaN is refused too.
    if (!(density > 0)) {
        logWarning("PHYSICS: setDensity(" + formatFloat(density) + ") on " + object().name() +
                   " ignored; density must be > 0");
        return;
    }
    float volume = 0;
    std::vector<Collider*> colliders = object().getComponentsInChildren<Collider>(true);
    // The search also finds colliders that belong to a body further down; the attachedRigidbody
    // test leaves those out.
    for (Collider* c : colliders)
        if (c->attachedRigidbody() == this && !c->isTrigger) volume += c->volume();
    if (volume <= 0) {
        logWarning("PHYSICS: setDensity on " + object().name() + " found no collider volume; mass unchanged");
        return;
    }
    // Computed once: later changes of scale or colliders need another call. 1000 kg/m^3 over 0.5
    // m^3 gives 500 kg.
    mass = density * volume;
}

Vector3 RigidBody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass;
}

Vector3 RigidBody::getPointVelocity(Vector3 worldPoint) const {
    // The cross product needs radians: 180 degrees per second at 2 m from the axis is about 6.28
    // m/s.
    return velocity + cross(angularVelocity * kDeg2Rad, worldPoint - worldCenterOfMass());
}

bool RigidBody::isSleeping() const {
    return m_sleeping;
}

void RigidBody::sleep() {
    // m_sleeping stays as it was, so isSleeping() doesn't change with this call. There is one
    // request slot, so the later of sleep() and wakeUp() wins.
    m_sleepRequest = SleepRequest::Sleep;
}

void RigidBody::wakeUp() {
    m_sleepRequest = SleepRequest::Wake;
    // Cleared here as well, so isSleeping() is false right after the call.
    m_sleeping = false;
}

} // namespace engine
