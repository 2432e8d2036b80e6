// engine/physics/rigid_body.h — an object moved by the physics world.
//
// The body's colliders are those on its object and on descendants with no body of their own.
// After every physics step the world writes the simulated pose into the Transform and the
// simulated velocities into `velocity` and `angularVelocity`. Game code may move the Transform
// (a teleport; a kinematic body is carried there over the step) and assign the velocities; the
// world notices either before the next step.
//
//   auto& body = car.addComponent<RigidBody>();
//   body.mass = 1200;
//   body.centerOfMass = {0, -0.4f, 0};
//   body.airDrag = 0.35f;                     // kg/m: 560 N against it at 40 m/s
//   body.addForce({0, 0, 500});               // newtons, this step
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace physics::detail {
struct BodyAccess;
}

enum class ForceMode {
    Force,          // newtons, spread over the step
    Acceleration,   // metres per second squared, whatever the mass
    Impulse,        // newton seconds, at once
    VelocityChange, // metres per second, at once, whatever the mass
};

// Axes the solver may not move or turn the body along (world axes); combine with |.
enum RigidBodyConstraints : int {
    ConstraintsNone = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// None: the Transform shows the simulated pose, written once per physics step. Interpolate: after
// each frame's steps it shows the pose blended between where the last step started and where it
// ended, by how far game time has run past that step, so it moves every frame (drawn up to one
// step behind the simulation). Extrapolate: carried on past the last step by that step's motion
// (no lag, may overshoot into what the next step hits). Kinematic bodies show what game code set.
// The next step starts from the simulated pose; game code that moves the Transform still teleports.
enum class RigidBodyInterpolation { None, Interpolate, Extrapolate };

enum class CollisionDetectionMode {
    Discrete,
    Continuous, // swept against fast motion through thin scenery
};

class RigidBody final : public Component {
    ENGINE_COMPONENT(RigidBody)

    ENGINE_FIELD(float, mass) = 1.0f;         // kilograms, > 0
    ENGINE_FIELD(float, drag) = 0.0f;         // 1/s: linear velocity loses drag x v per second
    ENGINE_FIELD(float, angularDrag) = 0.05f; // 1/s, the same for turning
    // kg/m: the air pushes back with airDrag x speed^2 (half the air's density x drag coefficient x
    // frontal area; about 0.35 for a car), so a driven body settles at a top speed.
    ENGINE_FIELD(float, airDrag) = 0.0f;
    ENGINE_FIELD(bool, useGravity) = true;
    ENGINE_FIELD(bool, isKinematic) = false;          // moved only by its Transform; pushes others, is never pushed
    ENGINE_FIELD(Vector3, velocity);                  // metres per second, world
    ENGINE_FIELD(Vector3, angularVelocity);           // degrees per second about each world axis
    ENGINE_FIELD(Vector3, centerOfMass);              // object space; the body turns about this point
    ENGINE_FIELD(int, constraints) = ConstraintsNone; // RigidBodyConstraints flags
    ENGINE_FIELD(RigidBodyInterpolation, interpolation) = RigidBodyInterpolation::None;
    ENGINE_FIELD(CollisionDetectionMode, collisionDetectionMode) = CollisionDetectionMode::Discrete;

    // Forces collect until the next physics step and are then applied once.
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force); // newton metres, world axes
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    // mass = density (kg/m^3) x the volume of the body's colliders at their current scale.
    void setDensity(float density);

    Vector3 worldCenterOfMass() const;
    // Velocity of the body's material at a world point, metres per second.
    Vector3 getPointVelocity(Vector3 worldPoint) const;

    // A resting body sleeps until something touches it or game code wakes it; forces wake it.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void computedFields(FieldVisitor& v);
    void operations(OperationVisitor& o) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend struct physics::detail::BodyAccess;
    struct PendingForces {
        Vector3 force, acceleration, impulse, velocityChange;                       // linear, world
        Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange; // angular, world
        bool any = false;
    };
    enum class SleepRequest : uint8_t { None, Sleep, Wake };
    PendingForces m_pending;
    SleepRequest m_sleepRequest = SleepRequest::None;
    // What the world last wrote, to tell game code's changes from its own.
    Vector3 m_syncedVelocity;
    Vector3 m_syncedAngularVelocity;
    bool m_sleeping = false;
};

} // namespace engine
