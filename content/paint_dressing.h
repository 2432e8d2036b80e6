// content/paint_dressing.h — puts each car's shared paint (content/car_paint.h) on its models: the
// garage stand-in and the driving template show the very same materials, so what the paint shop
// sets in the garage is what the player drives.
//
//   garage model   Body: the livery body mesh, the body material and a MeshCollider with the same
//                  texture coordinates (the painter's taps); Cabin: the glass; a rim on every wheel;
//                  Neon (a projector under the car) over a floor disc; Plate with its text
//   driving car    Body and everything painted like it: the body material; Cabin: the glass; the
//                  stock wheel design: the wheel material; Neon with LoadNeon and Neon; the plate
//                  background behind the plate text
#pragma once

#include "engine/core/scene.h"
#include "engine/render/text3d.h"

namespace content {

// `model` as buildPlaceholderCar made it; returns the plate text the paint shop writes.
engine::Text3D& dressGarageCar(engine::SceneObject& model, int car);
// `root` as the car template's builder made it.
void dressDrivingCar(engine::SceneObject& root, int car);

} // namespace content
