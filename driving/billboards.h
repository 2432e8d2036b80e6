// driving/billboards.h — objects that keep turned with the camera (signs, glows, sprites).
//
// BillboardFX keeps the turn it started with relative to a camera: each frame its world rotation is
// camTransform's rotation x originalRotation (its own world rotation at start). An empty camTransform
// follows the scene's main camera. BilboardRender simply takes the main camera's world rotation
// every frame, so a sign facing -z stays readable from wherever the camera looks.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class BillboardFX final : public engine::Component {
    ENGINE_COMPONENT(BillboardFX)

    ENGINE_FIELD(engine::Ref<engine::Transform>, camTransform); // empty: the main camera
    ENGINE_FIELD(engine::Quaternion, originalRotation);         // world rotation at start

    void onStart() override;
    void onFrame() override;
};

class BilboardRender final : public engine::Component {
    ENGINE_COMPONENT(BilboardRender)

    void onFrame() override;
};

} // namespace driving
