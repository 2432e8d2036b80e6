/*
 * Drives an object straight from the input axes, moving before turning, so each step follows the
 * previous heading.
 */
#include "driving/player.h"

#include "engine/input/input.h"

namespace driving {

void Player::onFrame() {
    const float dt = engine::Time::deltaTime();
    transform().translate({0, 0, moveSpeed * engine::Input::getAxis("Vertical") * dt});
    transform().rotate({0, rotationSpeed * engine::Input::getAxis("Horizontal") * dt, 0});
}

} // namespace driving
