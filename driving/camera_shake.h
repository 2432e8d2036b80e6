// driving/camera_shake.h — the driving camera's wobble: a drift that grows with the car's speed, and a
// short, stronger jolt on a crash.
//
// Sits on the camera, a descendant of the chase rig (SmartCameraController). The camera eases each
// frame from its local position towards ShakePosition by frame time x SmoothAmount; ShakePosition
// is a new random point within ShakeIntensity of the start position every RefreshAmount seconds
// ("UpdateShakePosition"), and once a second ("GetCarSpeed") the car's speed sets SmoothAmount to
// Speed / 1000. A parked car therefore never moves the camera, and 100 km/h eases at 0.1 per second.
//
// A jolt (DoCollisionAnimation) sets ShakeIntensity and SmoothAmount for `intensity` seconds, then
// puts the normal values back: SmoothAmount from the last sampled speed, ShakeIntensity as it was
// when the component started. Jolts may overlap; each restores when its own wait ends, so the first
// to end returns the camera to normal while a later one still waits.
#pragma once

#include "driving/smart_camera_controller.h"
#include "driving/smart_car_controller.h"
#include "engine/core/scene.h"

namespace driving {

inline constexpr float kControllerSearchDelay = 0.2f; // seconds: by then the rig has found the car
inline constexpr float kSpeedSamplePeriod = 1.0f;     // seconds between two "GetCarSpeed" calls

class CameraShake final : public engine::Component {
    ENGINE_COMPONENT(CameraShake)

    ENGINE_FIELD(float, SmoothAmount) = 0;          // 1/s: rate of easing towards ShakePosition
    ENGINE_FIELD(float, ShakeIntensity) = 2;        // radius of the random offset, the camera's local units
    ENGINE_FIELD(float, RefreshAmount) = 0.2f;      // seconds between two random targets, > 0
    ENGINE_FIELD(engine::Vector3, InitialPosition); // the camera's local position at start
    ENGINE_FIELD(engine::Vector3, ShakePosition);   // the current target, local
    ENGINE_FIELD(engine::Ref<SmartCameraController>, CameraController); // empty: on this object or the nearest ancestor
    ENGINE_FIELD(engine::Ref<SmartCarController>, Controller);          // empty: the rig's car, 0.2 s after start
    ENGINE_FIELD(float, Speed) = 0;                                     // km/h, sampled once a second

    // The crash jolt from the last sampled speed: radius Speed / 500 for Speed / 500 seconds at a
    // rate of Speed / 50.
    void CollisionAnimation();
    // Radius `intensity` and rate `smooth` for `intensity` seconds, then the normal values.
    engine::Routine DoCollisionAnimation(float intensity, float smooth);
    // Speed from the car's controller (kept when there is none); SmoothAmount = Speed / 1000.
    void GetCarSpeed();
    // ShakePosition = InitialPosition + a random point in the unit ball x ShakeIntensity.
    void UpdateShakePosition();

    void onStart() override;
    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;

private:
    engine::Routine FindController();

    float m_normalIntensity = 2; // ShakeIntensity at start: what a jolt gives back
};

} // namespace driving
