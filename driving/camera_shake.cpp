/*
 * Two repeating timers feed the easing done every frame: one picks a random target, the other
 * turns the sampled speed into the easing rate. A jolt overwrites the same radius and rate fields
 * for a moment, then restores them. The start position and normal radius must therefore be
 * recorded before timers or jolts run.
 */
#include "driving/camera_shake.h"

#include <cmath>
#include <string>

namespace driving {

using engine::Routine;

namespace {

constexpr float kDefaultRefresh = 0.2f;

// The car's controller as the rig knows it: the SmartCarController on the rig's car.
SmartCarController* carControllerOf(const SmartCameraController* rig) {
    if (!rig) return nullptr;
    const engine::Transform* car = rig->Car.get();
    return car ? car->getComponent<SmartCarController>() : nullptr;
}

} // namespace

void CameraShake::onStart() {
    InitialPosition = transform().localPosition();
    // Until the first target is drawn the camera rests where it was placed.
    ShakePosition = InitialPosition;
    m_normalIntensity = ShakeIntensity;
    if (!CameraController) CameraController = getComponentInParent<SmartCameraController>();
    if (!Controller && CameraController) startRoutine(FindController());

    // The negated comparison also catches NaN, which fails every comparison; infinity needs the
    // second test.
    if (!(RefreshAmount > 0) || !std::isfinite(RefreshAmount)) {
        engine::logWarning("DRIVING: " + object().path() + " CameraShake.RefreshAmount " +
                           engine::formatFloat(RefreshAmount) + " is not a positive time; using " +
                           engine::formatFloat(kDefaultRefresh) + " s");
        RefreshAmount = kDefaultRefresh;
    }
    callEvery("GetCarSpeed", kSpeedSamplePeriod, kSpeedSamplePeriod);
    callEvery("UpdateShakePosition", RefreshAmount, RefreshAmount);
}

Routine CameraShake::FindController() {
    co_await engine::seconds(kControllerSearchDelay);
    // Tested again after the wait, so a controller assigned meanwhile is kept.
    if (!Controller) Controller = carControllerOf(CameraController.get());
}

void CameraShake::onFrame() {
    // At rate 0.1, a 0.02 s frame covers only 0.002 of the gap, so the camera drifts and rarely
    // reaches a target.
    transform().setLocalPosition(
        engine::lerp(transform().localPosition(), ShakePosition, engine::Time::deltaTime() * SmoothAmount));
}

void CameraShake::GetCarSpeed() {
    // A car destroyed and spawned again leaves the handle empty: ask the rig for the new one.
    if (!Controller) Controller = carControllerOf(CameraController.get());
    if (const SmartCarController* car = Controller.get()) Speed = car->Speed;
    SmoothAmount = Speed / 1000;
}

void CameraShake::UpdateShakePosition() {
    ShakePosition = InitialPosition + engine::Random::pointInUnitSphere() * ShakeIntensity;
}

void CameraShake::CollisionAnimation() {
    // At 100 km/h this gives radius 0.2 for 0.2 s at rate 2, twenty times the normal rate of 0.1.
    startRoutine(DoCollisionAnimation(Speed / 500, Speed / 50));
}

Routine CameraShake::DoCollisionAnimation(float intensity, float smooth) {
    ShakeIntensity = intensity;
    SmoothAmount = smooth;
    // One number serves as both radius and duration, so a harder jolt also lasts longer.
    co_await engine::seconds(intensity);
    SmoothAmount = Speed / 1000;
    // Restores the radius saved at start, not the one found on entry, which could belong to an
    // overlapping jolt.
    ShakeIntensity = m_normalIntensity;
}

void CameraShake::operations(engine::OperationVisitor& o) {
    o("CollisionAnimation", &CameraShake::CollisionAnimation);
    o("GetCarSpeed", &CameraShake::GetCarSpeed);
    o("UpdateShakePosition", &CameraShake::UpdateShakePosition);
}

} // namespace driving
