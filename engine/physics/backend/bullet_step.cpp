// The step: what game code changed goes into Bullet, Bullet steps, the results come back out.
//
// World::step(h)
//   | restoreSimulatedPoses()  bodies that show a drawn pose get the simulated one back first
//   |                          (bullet_drawn_poses.cpp), so the simulation never sees a drawn pose
//   | build()                  new bodies/colliders get Bullet objects; colliders find their body;
//   |                          bodies whose collider set changed rebuild their compound shape
//   |                          (bullet_records.cpp)
//   | readComponents(h)        what game code changed since the last step
//   |   readBody(r, h)           per body with a Bullet body, in this order:
//   |     rejectNonFinite          NaN and infinities put back to the last good values
//   |     readMassAndKinematic     kind, mass, centre of mass; re-added to the world when changed
//   |     readUseGravity, readDrag, readConstraints, readDetectionMode, readBodyLayer
//   |     readBodyTransform        a Transform moved by game code (teleport, kinematic target)
//   |     prevPosition/Rotation    where this step starts, what a drawn pose blends from
//   |     readVelocitiesAndForces  assigned velocities, forces collected since the last step
//   |     applyAirDrag             the air's push against the body's motion, over the step
//   |     readSleepRequest         sleep() / wakeUp(); then the body is woken if anything above
//   |                              asked for it
//   |   readCollider(r)          per collider that follows its Transform: a changed shape is
//   |                            rebuilt, else material, and for objects of their own layer and pose
//   | stepWheels(h)            per body with wheels, wheel_solver.cpp through WheelWorld
//   | stepSimulation           one Bullet step of h
//   | sweepContinuous()        Continuous bodies that jumped through something go back to where they hit it
//   | writeBack()              simulated poses into Transforms, velocities into RigidBody fields
//   | followCarried()          triggers carried by a body go where the body went
//   | collectContacts()        touching collider pairs against the last step's; events queued
//   |                          (bullet_contacts.cpp)
//   | deliver()                callbacks, after the world is consistent again (they may destroy anything)
//
// World::afterPhysics(alpha), once a frame after its steps: bodies that interpolate show the pose
// blended between before and after the last step (bullet_drawn_poses.cpp).
#include "engine/physics/backend/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/backend/bullet_math.h"

namespace engine::physics::bullet {

namespace {

float dampingFor(float drag, float h) {
    // Bullet scales velocity by (1 - d)^h; we want 1 / (1 + drag h) per step.
    if (drag <= 0 || h <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * h, -1.0f / h), 0.0f, 1.0f);
}

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace

void World::step(float h) {
    restoreSimulatedPoses();
    build();
    readComponents(h);
    stepWheels(h);
    m_world.stepSimulation(h, 0, h);
    sweepContinuous();
    writeBack();
    followCarried();
    collectContacts();
    deliver();
}

// ---- Reading what game code changed ----

void World::readComponents(float h) {
    for (auto& [b, r] : m_bodies)
        if (r->rb) readBody(*r, h);
    m_lastStep = h;
    for (auto& [c, r] : m_colliders)
        if (r->built && r->followsTransform) readCollider(*r);
}

void World::readBody(BodyRecord& r, float h) {
    btRigidBody& rb = *r.rb;
    rejectNonFinite(r);
    bool wake = readMassAndKinematic(r);
    wake |= readUseGravity(r);
    readDrag(r, h);
    readConstraints(r);
    readDetectionMode(r);
    readBodyLayer(r);
    wake |= readBodyTransform(r);
    // Where this step starts: a teleport above is not blended from the old place.
    r.prevPosition = r.lastPosition;
    r.prevRotation = r.lastRotation;
    wake |= readVelocitiesAndForces(r, h);
    applyAirDrag(r, h);
    wake = readSleepRequest(r, wake);
    if (wake) rb.activate(true);
    r.preStepVelocity = fromBt(rb.getLinearVelocity());
    r.preStepCenter = rb.getWorldTransform().getOrigin();
}

// One NaN in a body reaches every body it touches within a step: bad values from game code
// are put back to the world's own, with one log line per body.
void World::rejectNonFinite(BodyRecord& r) {
    RigidBody& b = *r.body;
    bool bad = false;
    auto fix = [&](Vector3& v, Vector3 fallback) {
        if (!finite(v)) {
            v = fallback;
            bad = true;
        }
    };
    fix(b.velocity, BodyAccess::syncedVelocity(b));
    fix(b.angularVelocity, BodyAccess::syncedAngularVelocity(b));
    fix(b.centerOfMass, r.centerOfMass);
    BodyAccess::PendingForces& f = BodyAccess::pendingForces(b);
    for (Vector3* v : {&f.force, &f.acceleration, &f.impulse, &f.velocityChange, &f.torque, &f.angularAcceleration,
                       &f.angularImpulse, &f.angularVelocityChange})
        fix(*v, Vector3{});
    Transform& t = b.transform();
    if (!finite(t.position()) || !finite(t.rotation())) {
        t.setPositionAndRotation(r.lastPosition, r.lastRotation);
        bad = true;
    }
    if (!std::isfinite(b.mass) || !std::isfinite(b.drag) || !std::isfinite(b.angularDrag) ||
        !std::isfinite(b.airDrag)) {
        if (!std::isfinite(b.mass)) b.mass = r.mass > 0 ? r.mass : 1.0f;
        if (!std::isfinite(b.drag)) b.drag = 0;
        if (!std::isfinite(b.angularDrag)) b.angularDrag = 0.05f;
        if (!std::isfinite(b.airDrag)) b.airDrag = 0;
        bad = true;
    }
    if (bad && !r.warnedNonFinite) {
        r.warnedNonFinite = true;
        logError("PHYSICS: RigidBody on " + b.object().name() +
                 " was given a non-finite value; kept the last good one");
    }
}

// Kinematic, mass and centre of mass. Bullet takes a body's kind and mass properties only while
// the body is out of the world, so a change takes it out and puts it back. True: wake the body.
bool World::readMassAndKinematic(BodyRecord& r) {
    RigidBody& body = *r.body;
    btRigidBody& rb = *r.rb;
    if (body.isKinematic == r.kinematic && body.mass == r.mass && sameVector(body.centerOfMass, r.centerOfMass))
        return false;
    if (!sameVector(body.centerOfMass, r.centerOfMass)) buildBody(r);
    if (!(body.mass > 0)) logWarning("PHYSICS: RigidBody on " + body.object().name() + " has mass <= 0; using 0.0001");
    r.mass = body.mass;
    r.kinematic = body.isKinematic;
    const float mass = std::max(1e-4f, body.mass);
    btVector3 inertia = btVector3(1, 1, 1) * mass * 0.1f;
    if (!r.children.empty()) r.compound->calculateLocalInertia(mass, inertia);
    r.inertia = inertia;
    m_world.removeRigidBody(&rb);
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (r.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0, btVector3(0, 0, 0));
        if (!r.motion) r.motion = std::make_unique<btDefaultMotionState>(rb.getWorldTransform());
        r.motion->setWorldTransform(rb.getWorldTransform());
        rb.setMotionState(r.motion.get());
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setMotionState(nullptr);
        rb.setMassProps(mass, inertia);
        rb.forceActivationState(r.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    }
    rb.setCollisionFlags(flags);
    rb.setUserIndex3(FlagHasBody | (r.kinematic ? 0 : FlagDynamic));
    rb.updateInertiaTensor();
    m_world.addRigidBody(&rb, GroupBody, kMaskBody);
    if (!r.useGravity) rb.setGravity(btVector3(0, 0, 0));
    return true;
}

// True: wake the body.
bool World::readUseGravity(BodyRecord& r) {
    RigidBody& body = *r.body;
    btRigidBody& rb = *r.rb;
    if (body.useGravity == r.useGravity) return false;
    r.useGravity = body.useGravity;
    rb.setFlags(r.useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(r.useGravity ? toBt(m_gravity) : btVector3(0, 0, 0));
    return true;
}

// Bullet's damping depends on the step length, so a new step length sets it again too.
void World::readDrag(BodyRecord& r, float h) {
    RigidBody& body = *r.body;
    if (body.drag == r.drag && body.angularDrag == r.angularDrag && h == m_lastStep) return;
    r.drag = body.drag;
    r.angularDrag = body.angularDrag;
    r.rb->setDamping(dampingFor(body.drag, h), dampingFor(body.angularDrag, h));
}

void World::readConstraints(BodyRecord& r) {
    RigidBody& body = *r.body;
    if (body.constraints == r.constraints) return;
    r.constraints = body.constraints;
    const int c = body.constraints;
    r.rb->setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    r.rb->setAngularFactor(
        btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
}

void World::readDetectionMode(BodyRecord& r) {
    RigidBody& body = *r.body;
    if (body.collisionDetectionMode == r.ccd) return;
    r.ccd = body.collisionDetectionMode;
    btVector3 lo, hi;
    r.rb->getAabb(lo, hi);
    const btVector3 ext = hi - lo;
    const float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    // Bullet sweeps only convex bodies, and ours are compounds: the sweep is ours
    // (sweepContinuous), with Bullet's threshold and sphere size.
    const bool on = r.ccd == CollisionDetectionMode::Continuous;
    r.ccdThreshold = on ? smallest * 0.5f : 0.0f;
    r.ccdRadius = on ? smallest * 0.4f : 0.0f;
}

void World::readBodyLayer(BodyRecord& r) {
    const int layer = std::clamp(r.body->object().layer(), 0, kLayerCount - 1);
    if (layer == r.layer) return;
    r.layer = layer;
    r.rb->setUserIndex2(layer);
    refilter(*r.rb);
}

// The Transform, moved by game code since we last wrote it. A kinematic body moves there during
// the step; a dynamic one jumps there now. True: wake the body.
bool World::readBodyTransform(BodyRecord& r) {
    btRigidBody& rb = *r.rb;
    const Transform& t = r.body->transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (sameVector(p, r.lastPosition) && q == r.lastRotation) return false;
    r.lastPosition = p;
    r.lastRotation = q;
    const btTransform target = toBt(p + q * r.centerOfMass, q);
    if (r.kinematic) {
        r.motion->setWorldTransform(target);
        return false;
    }
    rb.setWorldTransform(target);
    rb.setInterpolationWorldTransform(target);
    m_world.updateSingleAabb(&rb);
    return true;
}

// Velocities and forces. What was collected is used up either way: a kinematic body, moved only
// by its Transform, drops it. True: wake the body.
bool World::readVelocitiesAndForces(BodyRecord& r, float h) {
    RigidBody& body = *r.body;
    btRigidBody& rb = *r.rb;
    bool wake = false;
    if (!r.kinematic) {
        if (!sameVector(body.velocity, BodyAccess::syncedVelocity(body))) {
            rb.setLinearVelocity(toBt(body.velocity));
            wake = true;
        }
        if (!sameVector(body.angularVelocity, BodyAccess::syncedAngularVelocity(body))) {
            rb.setAngularVelocity(toBt(body.angularVelocity * kDeg2Rad));
            wake = true;
        }
        BodyAccess::PendingForces& f = BodyAccess::pendingForces(body);
        if (f.any) {
            const float mass = 1.0f / std::max(1e-9f, rb.getInvMass());
            rb.applyCentralImpulse(toBt((f.force + f.acceleration * mass) * h + f.impulse + f.velocityChange * mass));
            const btVector3 angularImpulse = toBt(f.torque * h + f.angularImpulse);
            rb.applyTorqueImpulse(angularImpulse);
            // Mass-independent angular changes go straight to the velocity.
            rb.setAngularVelocity(rb.getAngularVelocity() +
                                  toBt(f.angularAcceleration * h + f.angularVelocityChange) * rb.getAngularFactor());
            wake = true;
        }
    }
    BodyAccess::pendingForces(body) = {};
    return wake;
}

// The air's push, airDrag x speed^2 against the velocity, solved over the step: v / (1 + airDrag
// |v| h / m) is where dv/dt = -airDrag |v| v / m ends, so a light body in thick air slows to a
// crawl instead of turning round. It never wakes a body: a sleeping one is not moving.
void World::applyAirDrag(BodyRecord& r, float h) {
    RigidBody& body = *r.body;
    if (body.airDrag < 0) {
        if (!r.warnedNegativeAirDrag)
            logWarning("PHYSICS: RigidBody on " + body.object().name() + " has airDrag < 0; using 0");
        r.warnedNegativeAirDrag = true;
        body.airDrag = 0;
    }
    btRigidBody& rb = *r.rb;
    if (r.kinematic || body.airDrag == 0 || !rb.isActive()) return;
    const btVector3 v = rb.getLinearVelocity();
    rb.setLinearVelocity(v / (1.0f + body.airDrag * v.length() * h * rb.getInvMass()));
}

// sleep() and wakeUp() since the last step. A sleep request wins over a wake-up the phases before
// asked for; bodies on wheels and kinematic bodies never sleep. Returns whether to wake the body.
bool World::readSleepRequest(BodyRecord& r, bool wake) {
    RigidBody& body = *r.body;
    btRigidBody& rb = *r.rb;
    switch (BodyAccess::sleepRequest(body)) {
    case BodyAccess::SleepRequest::Sleep:
        if (r.wheels.empty() && !r.kinematic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setActivationState(ISLAND_SLEEPING);
            wake = false;
        }
        break;
    case BodyAccess::SleepRequest::Wake:
        wake = true;
        break;
    case BodyAccess::SleepRequest::None:
        break;
    }
    BodyAccess::sleepRequest(body) = BodyAccess::SleepRequest::None;
    return wake;
}

// Colliders: shape fields, materials and, for objects of their own, moved Transforms.
void World::readCollider(ColliderRecord& r) {
    if (!(keyOf(r) == r.key)) {
        rebuildChangedShape(r);
        return;
    }
    readColliderMaterial(r);
    if (!r.object || r.owner) return; // carried triggers follow their body after the step
    readColliderLayer(r);
    readColliderTransform(r);
}

// A body's compound points at the old shape, so the body is rebuilt with the collider.
void World::rebuildChangedShape(ColliderRecord& r) {
    BodyRecord* owner = r.owner;
    detachCollider(r);
    r.owner = owner;
    buildCollider(r);
    if (owner) buildBody(*owner);
}

void World::readColliderMaterial(ColliderRecord& r) {
    const PhysicMaterial& m = r.collider->material;
    if (m.dynamicFriction != r.material.dynamicFriction || m.bounciness != r.material.bounciness ||
        m.frictionCombine != r.material.frictionCombine || m.bounceCombine != r.material.bounceCombine ||
        m.staticFriction != r.material.staticFriction) {
        r.material = m;
        if (r.object) applyMaterial(*r.object, m);
    }
}

void World::readColliderLayer(ColliderRecord& r) {
    const int layer = std::clamp(r.collider->object().layer(), 0, kLayerCount - 1);
    if (layer == r.layer) return;
    r.layer = layer;
    r.object->setUserIndex2(layer);
    refilter(*r.object);
}

void World::readColliderTransform(ColliderRecord& r) {
    const Transform& t = r.collider->transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (sameVector(p, r.lastPosition) && q == r.lastRotation) return;
    r.lastPosition = p;
    r.lastRotation = q;
    r.object->setWorldTransform(colliderWorld(r));
    m_world.updateSingleAabb(r.object.get());
}

// ---- Wheels ----

void World::stepWheels(float h) {
    for (auto& [b, r] : m_bodies)
        if (!r->wheels.empty() && r->rb && !r->kinematic) detail::stepWheels(r->wheels, &r->proxy, *this, h);
}

// ---- Writing the results ----

namespace {

// A fast body that jumped through something this step goes back to where the sweep of its
// centre first touched; the next step's contacts then stop it, as Bullet does for convex bodies.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* me, uint32_t mask)
        : ClosestConvexResultCallback(from, to), me(me), layerMask(mask) {}
    const btCollisionObject* me;
    uint32_t layerMask;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == me || !o->hasContactResponse()) return false;
        return (layerMask & (1u << o->getUserIndex2())) != 0;
    }
};

} // namespace

void World::sweepContinuous() {
    for (auto& [b, rp] : m_bodies) {
        BodyRecord& r = *rp;
        if (!r.rb || r.kinematic || r.ccdThreshold <= 0) continue;
        btRigidBody& rb = *r.rb;
        const btVector3 to = rb.getWorldTransform().getOrigin();
        if ((to - r.preStepCenter).length() <= r.ccdThreshold) continue;
        btSphereShape sphere(r.ccdRadius);
        SweepCallback cb(r.preStepCenter, to, &rb, layerMask(r.layer));
        btTransform fromT(rb.getWorldTransform().getBasis(), r.preStepCenter);
        btTransform toT(rb.getWorldTransform().getBasis(), to);
        m_world.convexSweepTest(&sphere, fromT, toT, cb);
        if (!cb.hasHit()) continue;
        btTransform back = rb.getWorldTransform();
        back.setOrigin(r.preStepCenter.lerp(to, cb.m_closestHitFraction));
        rb.setWorldTransform(back);
        rb.setInterpolationWorldTransform(back);
        m_world.updateSingleAabb(&rb);
    }
}

void World::writeBack() {
    for (auto& [b, rp] : m_bodies) {
        BodyRecord& r = *rp;
        if (!r.rb) continue;
        RigidBody& body = *r.body;
        const btRigidBody& rb = *r.rb;
        BodyAccess::sleeping(body) = !rb.isActive();
        if (!r.kinematic && rb.isActive()) writeSimulatedPose(r);
        r.stepped = !r.kinematic;
        body.velocity = fromBt(rb.getLinearVelocity());
        body.angularVelocity = fromBt(rb.getAngularVelocity()) * kRad2Deg;
        BodyAccess::syncedVelocity(body) = body.velocity;
        BodyAccess::syncedAngularVelocity(body) = body.angularVelocity;
    }
}

void World::followCarried() {
    for (auto& [b, rp] : m_bodies)
        for (ColliderRecord* c : rp->carriedTriggers) {
            if (!c->object) continue;
            const Transform& t = c->collider->transform();
            c->lastPosition = t.position();
            c->lastRotation = t.rotation();
            c->object->setWorldTransform(colliderWorld(*c));
            m_world.updateSingleAabb(c->object.get());
        }
}

} // namespace engine::physics::bullet
