// content/placeholder_car.h — a stand-in garage model per car until the modelled cars arrive: a box
// body and cabin on four wheels in the car's paint, and an inactive "Damage" child (the dented look
// the repair shop shows).
#pragma once

#include "content/car_catalogue.h"
#include "engine/core/scene.h"

namespace content {

// A root named after the car under `parent`, at the parent's origin, facing +z.
engine::SceneObject& buildPlaceholderCar(const CarEntry& car, engine::SceneObject& parent);

} // namespace content
