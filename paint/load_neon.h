// paint/load_neon.h — the neon loaders on a driving-scene car.
//
// LoadNeon restarts the pulse the player chose in the paint shop: the garage's pulse routine ends with
// the garage scene, while the steady colour needs no loader (the shop set it on the material this
// car shares). It reads the car's keys once, at start; a rate of 0 or less leaves the neon alone.
// The pulse starts dark and brightens first (the garage's starts bright): one cycle lasts
// 2 / PulseSpeed seconds, for as long as the car exists.
//
// Neon switches the car's neon object off and on again once, when the car starts.
#pragma once

#include <memory>

#include "engine/core/scene.h"
#include "engine/render/material.h"

namespace paint {

class LoadNeon final : public engine::Component {
    ENGINE_COMPONENT(LoadNeon)

    ENGINE_FIELD(engine::ObjectRef, Neon);  // carries the projector
    ENGINE_FIELD(int, CarNumber) = 0;       // this template's car index
    ENGINE_FIELD(float, PulseSpeed) = 0;    // read at start
    ENGINE_FIELD(engine::Color, pulseColor) = engine::Color::black();
    ENGINE_FIELD(std::shared_ptr<engine::Material>, NeonMat); // the projector's, taken at start
    ENGINE_FIELD(float, Nintensity) = 0;

    void onStart() override;

private:
    engine::Routine Pulse();
};

class Neon final : public engine::Component {
    ENGINE_COMPONENT(Neon)

    ENGINE_FIELD(engine::ObjectRef, neon); // the object restarted at start

    void onStart() override;
};

} // namespace paint
