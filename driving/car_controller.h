// driving/car_controller.h — a physics-free keyboard mover for any object.
//
// Slides and turns its object's Transform by fixed steps per frame (not scaled by the frame time):
// W and S move along the object's own z axis, A and D turn about its own y axis. The four keys are
// tested one after another, so opposite keys held together cancel. Shares nothing with
// SmartCarController.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class CarController final : public engine::Component {
    ENGINE_COMPONENT(CarController)

    ENGINE_FIELD(float, CarMaxSpeed) = 0.1f;    // world units per frame
    ENGINE_FIELD(float, CarTorque) = 0.1f;      // carried with the others; nothing reads it
    ENGINE_FIELD(float, CarBrakeTorque) = 0.1f; // degrees per frame
    ENGINE_FIELD(float, TuningSpeed) = 0;       // added to CarMaxSpeed
    ENGINE_FIELD(float, TuningTorque) = 0;      // carried with the others; nothing reads it
    ENGINE_FIELD(float, TuningBrake) = 0;       // added to CarBrakeTorque

    void onFrame() override;
};

} // namespace driving
