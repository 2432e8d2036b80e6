// engine/physics/detail/physics_world.h — between the physics components and the Bullet world.
// engine/physics's own .cpp files and tests only; no Bullet type appears here.
#pragma once

#include <span>

#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"

namespace engine {
class Collider;
class RigidBody;
class WheelCollider;
} // namespace engine

namespace engine::physics::detail {

// Components announce themselves from onEnable/onDisable; removal takes effect at once, so the
// world never holds a component that is gone. Building happens at the next step.
void addBody(RigidBody& body);
void removeBody(RigidBody& body);
void addCollider(Collider& collider);
void removeCollider(Collider& collider);
void addWheel(WheelCollider& wheel);
void removeWheel(WheelCollider& wheel);

// The world's side of a RigidBody: what game code asked for since the last step, and what the
// world last wrote.
struct BodyAccess {
    using PendingForces = RigidBody::PendingForces;
    using SleepRequest = RigidBody::SleepRequest;
    static PendingForces& pendingForces(RigidBody& b) { return b.m_pending; }
    static SleepRequest& sleepRequest(RigidBody& b) { return b.m_sleepRequest; }
    static Vector3& syncedVelocity(RigidBody& b) { return b.m_syncedVelocity; }
    static Vector3& syncedAngularVelocity(RigidBody& b) { return b.m_syncedAngularVelocity; }
    static bool& sleeping(RigidBody& b) { return b.m_sleeping; }
};

// A body as the tyre model sees it; opaque outside the backend.
struct BodyProxy;

struct SuspensionHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    BodyProxy* body = nullptr;         // a dynamic ground body that takes the reaction; nullptr otherwise
    const BodyProxy* moving = nullptr; // any ground body whose motion the tyre rides on (kinematic too)
};

// What the tyre model needs of the world, implemented by the backend.
class WheelWorld {
public:
    virtual bool castSuspension(const BodyProxy* own, Vector3 origin, Vector3 direction, float length,
                                SuspensionHit& out) = 0;
    virtual Vector3 velocityAt(const BodyProxy* body, Vector3 worldPoint) const = 0;
    // Inverse of the mass an impulse along `direction` at `worldPoint` meets, 1/kg.
    virtual float inverseMassAt(const BodyProxy* body, Vector3 worldPoint, Vector3 direction) const = 0;
    virtual void applyImpulse(BodyProxy* body, Vector3 impulse, Vector3 worldPoint) = 0;
    // Acceleration the body will get from gravity during the step, m/s^2.
    virtual Vector3 gravityOf(const BodyProxy* body) const = 0;

protected:
    ~WheelWorld() = default;
};

// One step of every wheel of one body: suspension, tyres, spin (wheel_solver.cpp).
void stepWheels(std::span<WheelCollider* const> wheels, BodyProxy* chassis, WheelWorld& world, float step);

// Where between the last step's start (0) and end (1) getWorldPose places travel and spin, to
// match a body that shows an interpolated pose; past 1 extrapolates. 1 is the simulated pose.
void setWheelPoseBlend(std::span<WheelCollider* const> wheels, float blend);

} // namespace engine::physics::detail
