#include "driving/follow_camera.h"

#include <cmath>

namespace driving {

using engine::Vector3;

void FollowCamera::onLateFrame() {
    if (!target) target = engine::findWithTag("Player");
    engine::SceneObject* car = target.get();
    if (!car) return;
    const engine::Transform& t = car->transform();
    // Flattened heading: the camera should not pitch with the car on a ramp.
    Vector3 heading = t.forward();
    heading.y = 0;
    heading = engine::normalized(heading);
    if (engine::length(heading) < 0.5f) heading = Vector3::forward();

    const Vector3 wanted = t.position() - heading * distance + Vector3::up() * height;
    // Frame-rate independent easing: the same lag at 30 and at 144 frames per second.
    const float blend = 1.0f - std::exp(-followRate * engine::Time::deltaTime());
    transform().setPosition(engine::lerp(transform().position(), wanted, blend));
    transform().lookAt(t.position() + Vector3::up() * lookHeight);
}

} // namespace driving
