/*
 * Turns the driving axes into wheel torque and steering on the physics step, and the body's
 * velocity into read-outs and engine pitch on the frame. The two paths meet only in the rigid
 * body: input acts through the wheel colliders, and the frame reads the velocity that results.
 * References are checked before use, so a car with a part missing still runs the rest.
 */
#include "driving/smart_car_controller.h"

#include <string>

#include "engine/input/input.h"

namespace driving {

using engine::Input;

float speedReadout(engine::Vector3 velocity) {
    // All three components count, so falling reads as speed too. For example (3, 0, 4) is 5 m/s
    // and reads 18.
    const float metresPerSecond =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    return static_cast<float>(engine::roundHalfEven(metresPerSecond * 3.6f));
}

void SmartCarController::onStart() {
    if (!rigid) rigid = getComponent<engine::RigidBody>();
    if (!source) source = getComponent<engine::AudioSource>();
    if (engine::AudioSource* s = source.get()) {
        s->loop = true;
        s->playOnCreate = true;
        s->clip = EngineSound;
        s->play();
    } else {
        engine::logWarning("DRIVING: " + object().path() + " has no AudioSource; the engine stays silent");
    }
}

void SmartCarController::onPhysicsStep() {
    // Each axis once per step, "Vertical" first.
    const float motor = maxMotorTorque * Input::getAxis("Vertical");
    const float steer = maxSteeringAngle * Input::getAxis("Horizontal");
    for (AxleInfo& axle : axleInfos) {
        engine::WheelCollider* left = axle.leftWheel.get();
        engine::WheelCollider* right = axle.rightWheel.get();
        if (axle.steering) {
            if (left) left->steerAngle = steer;
            if (right) right->steerAngle = steer;
        }
        if (axle.motor) {
            // Each wheel gets the full value, not a share: with maxMotorTorque 400 and half input,
            // both receive 200.
            if (left) left->motorTorque = motor;
            if (right) right->motorTorque = motor;
        }
        // Visuals follow on every axle, driven or not.
        if (left) ApplyLocalPositionToVisuals(*left);
        if (right) ApplyLocalPositionToVisuals(*right);
    }
}

void SmartCarController::ApplyLocalPositionToVisuals(engine::WheelCollider& collider) {
    engine::Transform* visual = collider.transform().child(0);
    if (!visual) {
        if (!m_warnedNoVisual)
            engine::logWarning("DRIVING: " + collider.object().path() + " has no visual wheel (child 0) to move");
        m_warnedNoVisual = true;
        return;
    }
    const engine::Pose pose = collider.getWorldPose();
    // The pose is in world space, so it goes through the world setters, whatever the parent's own
    // transform is.
    visual->setPosition(pose.position);
    visual->setRotation(pose.rotation);
}

void SmartCarController::BrakeLight(bool on) {
    for (auto& lamp : BrakeLights)
        if (engine::Light* light = lamp.get()) light->intensity = on ? kBrakeLampOn : 0.0f;
}

void SmartCarController::onFrame() {
    engine::RigidBody* body = rigid.get();
    if (body) {
        Speed = speedReadout(body->velocity);
        // Rotation only: a scaled car must not read faster backwards than it moves.
        const engine::Vector3 local = transform().directionToLocal(body->velocity);
        // The margin keeps a slow roll back, say -0.5 m/s, from flipping the chase camera, which
        // reads this flag.
        isReversed = local.z < kReverseSpeed;
    } else if (!m_warnedNoBody) {
        // Without a body the read-outs stay as they are; say so once instead of every frame.
        engine::logWarning("DRIVING: " + object().path() + " has no RigidBody; Speed and isReversed stay as they are");
        m_warnedNoBody = true;
    }

    // The lamps follow the sign of the input, not the motion: negative input lights them while the
    // car still rolls forward.
    if (Input::getAxis("Vertical") < 0) {
        BrakeLight(true);
    } else if (Input::getAxis("Vertical") > 0) {
        BrakeLight(false);
    }

    // With a multiplier of 1 the pitch stays at its 0.5 floor up to 50 km/h and reaches its
    // ceiling of 2 at 200 km/h.
    RPM = Speed * 0.01f;
    if (engine::AudioSource* s = source.get())
        s->pitch = engine::clamp(RPM * PerformanceMultiplier, kMinEnginePitch, kMaxEnginePitch);
}

void SmartCarController::operations(engine::OperationVisitor& o) {
    o("BrakeLight", &SmartCarController::BrakeLight);
}

} // namespace driving
