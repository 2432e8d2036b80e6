// driving/smart_car_controller.h — the player's car: input axes to wheel torque and steer, and the
// read-outs other components watch.
//
// Sits on the root object of every car template, with the car's RigidBody and the AudioSource that
// loops the engine sound. Each wheel collider's object carries its visual wheel as child 0.
//
// Physics step: motor = maxMotorTorque x "Vertical", steer = maxSteeringAngle x "Horizontal", set on
//   the axles that motor or steer; every axle's visual wheels follow their colliders' world pose.
// Frame: Speed (km/h, whole, half to even), isReversed (local forward velocity below -1 m/s), brake
//   lamps (on while reversing input, off while forward input, kept at 0), RPM = Speed x 0.01, engine
//   pitch = RPM x PerformanceMultiplier clamped to 0.5..2.
//
// maxMotorTorque and PerformanceMultiplier are read afresh every step and frame, so a
// PerformancesLoader may change them whichever of the two starts first.
#pragma once

#include <memory>
#include <vector>

#include "driving/axle_info.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"

namespace driving {

inline constexpr float kBrakeLampOn = 5.0f; // intensity of a lit brake lamp
inline constexpr float kMinEnginePitch = 0.5f;
inline constexpr float kMaxEnginePitch = 2.0f;
inline constexpr float kReverseSpeed = -1.0f; // m/s along the car's forward axis; strictly below reverses

class SmartCarController final : public engine::Component {
    ENGINE_COMPONENT(SmartCarController)

    ENGINE_FIELD(std::vector<AxleInfo>, axleInfos);      // processed in list order
    ENGINE_FIELD(float, maxMotorTorque) = 0;             // newton metres per driven wheel at full forward input
    ENGINE_FIELD(float, maxSteeringAngle) = 0;           // degrees at full right input
    ENGINE_FIELD(engine::Ref<engine::RigidBody>, rigid); // unset: the body on this object, at start
    ENGINE_FIELD(std::vector<engine::Ref<engine::Light>>, BrakeLights); // may be empty
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, source);             // unset: the source on this object, at start
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, EngineSound);      // the engine loop
    ENGINE_FIELD(float, PerformanceMultiplier) = 1.0f;                  // factor on the engine pitch
    ENGINE_FIELD(float, Speed) = 0;                                     // output: km/h, a whole number
    ENGINE_FIELD(float, RPM) = 0;           // output: Speed x 0.01, the engine-sound base value
    ENGINE_FIELD(bool, isReversed) = false; // output: moving backwards faster than 1 m/s

    // Moves the collider's visual wheel (child 0 of its object) to the collider's world pose.
    // A collider without a child moves nothing (logged once per controller).
    void ApplyLocalPositionToVisuals(engine::WheelCollider& collider);
    // Every brake lamp to intensity 5 (on) or 0 (off).
    void BrakeLight(bool on);

    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;

private:
    // A car template missing a part logs once, not every frame.
    bool m_warnedNoBody = false;
    bool m_warnedNoVisual = false;
};

// km/h read-out of a velocity in m/s: rounded, an exact half to the even neighbour.
float speedReadout(engine::Vector3 velocity);

} // namespace driving
