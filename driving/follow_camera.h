// driving/follow_camera.h — a plain camera rig for the first track, until the chase camera.
//
// Late in each frame it eases towards a point behind and above the car tagged "Player" and looks
// at the car's roof. The target is looked up by tag whenever it is empty, so a car spawned after
// the camera started (or respawned) is picked up.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class FollowCamera final : public engine::Component {
    ENGINE_COMPONENT(FollowCamera)

    ENGINE_FIELD(engine::ObjectRef, target); // empty: the first active object tagged "Player"
    ENGINE_FIELD(float, distance) = 7.0f;    // metres behind the target
    ENGINE_FIELD(float, height) = 2.8f;      // metres above it
    ENGINE_FIELD(float, lookHeight) = 1.0f;  // the point looked at, above the target's origin
    ENGINE_FIELD(float, followRate) = 6.0f;  // 1/s: how fast the camera closes the gap (exponential)

    void onLateFrame() override;
};

} // namespace driving
