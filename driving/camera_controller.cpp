/*
 * Each frame closes a fraction of the remaining gap to the tagged object, so the approach slows as
 * it nears.
 */
#include "driving/camera_controller.h"

namespace driving {

void CameraController::onFrame() {
    engine::SceneObject* player = engine::findWithTag("Player");
    Target = player ? &player->transform() : nullptr;
    if (!player) return;
    // At 3 per second, a 0.02 s frame covers 6% of the gap.
    const float t = FollowIntensity * engine::Time::deltaTime();
    engine::Transform& self = transform();
    self.setPosition(engine::lerp(self.position(), player->transform().position(), t));
    self.setRotation(engine::slerp(self.rotation(), engine::Quaternion::identity(), t));
}

} // namespace driving
