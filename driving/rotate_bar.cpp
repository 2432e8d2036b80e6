/*
 * Scales the turn by frame time, keeping the spin independent of frame rate.
 */
#include "driving/rotate_bar.h"

namespace driving {

void RotateBar::onFrame() {
    transform().rotate({0, 0, speed * engine::Time::deltaTime()});
}

} // namespace driving
