// driving/camera_controller.h — a simple follower: eases onto the object tagged "Player" and settles
// to a fixed world heading (looking along world +z, up world up).
//
// Each frame Target is looked up anew by the tag, then position lerps and rotation slerps towards
// the target's position and the identity rotation by FollowIntensity x frame time (clamped to 0..1).
// With no tagged object it stands still.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class CameraController final : public engine::Component {
    ENGINE_COMPONENT(CameraController)

    ENGINE_FIELD(engine::Ref<engine::Transform>, Target); // found every frame by the tag "Player"
    ENGINE_FIELD(float, FollowIntensity) = 3;             // 1/s easing rate

    void onFrame() override;
};

} // namespace driving
