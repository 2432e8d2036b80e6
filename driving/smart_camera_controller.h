// driving/smart_camera_controller.h — the chase rig: the root of the driving camera, trailing the car.
//
// The camera is a child of the rig, offset behind and above it (CameraShake wobbles it there); the
// rig itself eases towards the car's own pose. Without a car it waits: the car is looked up by the
// tag "Player" every frame until one is found, so a car spawned after the rig started is picked up.
//
// Frame: Car (tag "Player") and controller (the car's SmartCarController) while empty; IsReversed =
//   the car reverses, or B is held.
// Physics step (dt the step): position lerp towards the car by dt x PositionLerpTime, rotation
//   nlerp towards the car's by dt x RotationLerpTime (both clamped to 0..1). While IsReversed the
//   rig shows the backward view: the eased forward rotation turned half a turn about its own up
//   axis, so the camera hangs in front of the car looking back along it. The forward easing goes on
//   underneath, so letting go of B returns at once to where the chase view has got to.
// Late frame: between two steps the rig is drawn a fraction of the next step's easing ahead, by how
//   far game time has run past the step, so it moves every frame as the interpolated car does; the
//   next step starts again from the stepped pose. At a frame that ends on a step the drawn pose is
//   exactly the stepped one.
#pragma once

#include "driving/smart_car_controller.h"
#include "engine/core/scene.h"

namespace driving {

class SmartCameraController final : public engine::Component {
    ENGINE_COMPONENT(SmartCameraController)

    ENGINE_FIELD(engine::Ref<engine::Transform>, Car);         // empty: the object tagged "Player"
    ENGINE_FIELD(float, PositionLerpTime) = 0.8f;              // 1/s: share of the gap closed per second of steps
    ENGINE_FIELD(float, RotationLerpTime) = 0.8f;              // 1/s, the same for the heading
    ENGINE_FIELD(engine::Ref<SmartCarController>, controller); // empty: the one on Car
    ENGINE_FIELD(bool, IsReversed) = false;                    // the backward view is wanted; recomputed every frame

    void onFrame() override;
    void onPhysicsStep() override;
    void onLateFrame() override;

private:
    // The pose the rig would show at `progress` (0..1) of a step of `dt` from `from`.
    engine::Pose eased(const engine::Pose& from, const engine::Transform& car, float dt, float progress) const;
    void show(const engine::Pose& pose);

    engine::Pose m_stepped; // where the last physics step left the rig, forward view (unflipped)
    engine::Pose m_drawn;   // what onLateFrame last put into the Transform
    bool m_hasStep = false; // m_stepped and m_drawn hold values
};

// The backward view of a rig rotation: half a turn about the rotation's own up axis.
engine::Quaternion backwardView(engine::Quaternion forwardView);

} // namespace driving
