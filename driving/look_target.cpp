#include "driving/look_target.h"

namespace driving {

void LookTarget::onPhysicsStep() {
    const engine::Transform* target = Target.get();
    if (!target) return;
    engine::Transform& self = transform();
    const engine::Vector3 toTarget = target->position() - self.position();
    // lookRotation of a zero vector is the identity: the object would swing to world +z for no reason.
    if (engine::sqrLength(toTarget) == 0) return;
    self.setRotation(engine::slerp(self.rotation(), engine::Quaternion::lookRotation(toTarget, engine::Vector3::up()),
                                   SmoothTime * engine::Time::deltaTime()));
}

} // namespace driving
