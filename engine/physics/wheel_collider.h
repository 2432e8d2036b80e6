// engine/physics/wheel_collider.h — a wheel as a suspension ray and a tyre, under a RigidBody.
//
// The wheel hangs from its object's position (plus `center`) along the object's down axis. Each
// physics step it casts the suspension from there, suspensionDistance + radius long, against
// everything its body's layer collides with except the body itself and triggers; where it meets
// ground the spring and damper push the body up along the ground's normal, and the tyre pushes at
// the wheel's hub along the ground from its forward and sideways slip (see wheel_friction.h). A
// standing wheel (braked, or barely rolling) grips statically while its grip suffices, so parked
// cars stay put; a rolling wheel is held back by its rolling resistance. The wheel turns about its
// object's right axis after steering about its up axis. Without a RigidBody above it a wheel does
// nothing (logged once).
//
// The motor torque reaches the wheel through `drive`: in full up to a rim speed, then at constant
// power, and never spinning the wheel past a top rim speed, forwards or backwards. A torque that
// works against the wheel's spin brakes it in full. Traction control (on unless switched off)
// holds back the part of the motor torque that would slip the tyre past its grip peak, whichever
// way the torque works: wheels neither spin up at a launch or against a wall nor lock under a
// reverse torque, and the tyre keeps its peak force.
//
//   auto& wheel = frontLeft.addComponent<WheelCollider>();
//   wheel.motorTorque = 400;          // newton metres, this step and every step until changed
//   wheel.drive.maxReverseSpeed = 11; // m/s of rim speed
//   Pose pose = wheel.getWorldPose();
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_friction.h"

namespace engine {

class Collider;
class RigidBody;

struct JointSpring {
    ENGINE_RECORD(JointSpring)
    ENGINE_FIELD(float, spring) = 35000.0f;     // newtons per metre of travel away from the target
    ENGINE_FIELD(float, damper) = 4500.0f;      // newton seconds per metre
    ENGINE_FIELD(float, targetPosition) = 0.5f; // rest point along the travel: 0 fully compressed, 1 fully extended
};

// How the motor torque turns into spin. Speeds are the rim's (spin x radius), metres per second;
// 0 switches a limit off.
struct WheelDrive {
    ENGINE_RECORD(WheelDrive)
    // Up to this rim speed the whole motor torque drives; faster, the motor gives constant power:
    // torque x fullTorqueSpeed / rim speed, as an engine through its gears would.
    ENGINE_FIELD(float, fullTorqueSpeed) = 0;
    ENGINE_FIELD(float, maxForwardSpeed) = 0; // the motor spins the wheel no faster forwards
    ENGINE_FIELD(float, maxReverseSpeed) = 0; // ... nor backwards
};

struct WheelHit {
    Vector3 point;          // contact point on the ground, world
    Vector3 normal;         // ground normal
    Vector3 forwardDir;     // the tyre's rolling direction along the ground
    Vector3 sidewaysDir;    // its right, along the ground
    float force = 0;        // suspension force, newtons
    float forwardSlip = 0;  // metres per second, positive when the wheel spins faster than it rolls
    float sidewaysSlip = 0; // metres per second, positive sliding right
    Ref<Collider> collider; // the ground
};

class WheelCollider final : public Component {
    ENGINE_COMPONENT(WheelCollider)

    ENGINE_FIELD(Vector3, center);      // object space: the wheel's centre at full compression
    ENGINE_FIELD(float, radius) = 0.5f; // metres
    ENGINE_FIELD(float, mass) = 20.0f;  // kilograms; the spin inertia is that of a disc, mass x radius^2 / 2
    ENGINE_FIELD(float, suspensionDistance) = 0.3f; // metres of travel
    ENGINE_FIELD(JointSpring, suspensionSpring);
    // A sliding tyre keeps most of its peak force, so a spun or locked wheel still drives and brakes.
    ENGINE_FIELD(WheelFrictionCurve, forwardFriction){0.4f, 1.0f, 0.8f, 0.8f, 1.0f};
    ENGINE_FIELD(WheelFrictionCurve, sidewaysFriction){0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    ENGINE_FIELD(float, motorTorque) = 0; // newton metres, positive drives forward
    ENGINE_FIELD(float, brakeTorque) = 0; // newton metres, >= 0
    ENGINE_FIELD(float, steerAngle) = 0;  // degrees about the object's up axis, positive to the right
    ENGINE_FIELD(WheelDrive, drive);
    ENGINE_FIELD(bool, tractionControl) = true;
    // Rolling resistance coefficient: a rolling wheel is held back by this share of its load.
    ENGINE_FIELD(float, rollingResistance) = 0.01f;

    float rpm() const { return m_angularVelocity * 60.0f / (2.0f * kPi); }
    bool isGrounded() const { return m_grounded; }
    // World position and rotation of the wheel: suspension travel, steer and spin included.
    Pose getWorldPose() const;
    std::optional<WheelHit> getGroundHit() const;
    // Metres the wheel hangs below full compression, 0..suspensionDistance.
    float travel() const { return m_travel; }

    RigidBody* attachedRigidbody() const;

    void computedFields(FieldVisitor& v);
    void onEnable() override;
    void onDisable() override;

private:
    friend struct WheelSolver;
    friend struct WheelAccess; // detail/wheel_access.h
    float m_angularVelocity = 0; // radians per second, positive rolling forward
    float m_spinDegrees = 0;
    float m_travel = 0;
    // The last step's start, for the drawn pose of an interpolating body (setWheelPoseBlend).
    float m_spinStepDegrees = 0;
    float m_prevTravel = 0;
    float m_poseBlend = 1;
    bool m_hasStepped = false;
    bool m_grounded = false;
    WheelHit m_hit;
    bool m_warnedInvalid = false;
    bool m_warnedNegative = false;
};

} // namespace engine
