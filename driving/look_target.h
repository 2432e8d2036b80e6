// driving/look_target.h — turns its object smoothly towards a target, every physics step.
//
// Rotation slerps towards the look rotation along (Target - own position) with world up, by
// SmoothTime x the step (clamped to 0..1). An empty Target, or one at the object's own position
// (no direction to look along), leaves the rotation as it is.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class LookTarget final : public engine::Component {
    ENGINE_COMPONENT(LookTarget)

    ENGINE_FIELD(engine::Ref<engine::Transform>, Target); // set by the scene
    ENGINE_FIELD(float, SmoothTime) = 3;                  // 1/s turning rate

    void onPhysicsStep() override;
};

} // namespace driving
