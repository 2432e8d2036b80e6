/*
 * Held keys drive the transform directly; moves come before turns, so a frame's slide uses the
 * heading from before its turn.
 */
#include "driving/car_controller.h"

#include "engine/input/input.h"

namespace driving {

using engine::Input;
using engine::KeyCode;

void CarController::onFrame() {
    // With the defaults, 0.1 + 0, sixty frames move 6 units.
    const float step = CarMaxSpeed + TuningSpeed;
    const float turn = CarBrakeTorque + TuningBrake;
    if (Input::getKey(KeyCode::W)) transform().translate({0, 0, -step});
    if (Input::getKey(KeyCode::S)) transform().translate({0, 0, step});
    if (Input::getKey(KeyCode::A)) transform().rotate({0, -turn, 0});
    if (Input::getKey(KeyCode::D)) transform().rotate({0, turn, 0});
}

} // namespace driving
