// content/scenes/paint_garage.h — the garage's paint shop and livery painter, with their panels and
// the main-menu buttons that open them (paint/paint_scene_parts.h), filled from content's pictures
// and each car's shared paint.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "garage/car_selector.h"

namespace content {

// `models` are the garage's car models in car order; `view` the garage camera taps are cast through.
void addPaintAndLivery(engine::SceneObject& garage, garage::CarSelector& selector,
                       const std::vector<engine::SceneObject*>& models, engine::Camera& view,
                       engine::SceneObject& canvas, engine::SceneObject& mainMenu);

} // namespace content
