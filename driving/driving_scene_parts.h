// driving/driving_scene_parts.h — the driving scene's own objects, for the scene builders of the
// tracks. Paths are the automation console's (and the tests') addresses.
//
//   Spawner                   CarSpawner with every car template, at the start position facing +z
//   PauseCanvas/PausePanel    hidden until the pause key; Resume and Garage buttons
//   Main Camera               FollowCamera on the car tagged "Player"
#pragma once

#include <string>
#include <vector>

#include "driving/car_spawner.h"
#include "engine/core/scene.h"

namespace driving {

// `cars` holds one template per car index (the garage's order).
CarSpawner& addCarSpawner(engine::Vector3 position, std::vector<engine::ObjectRef> cars);
// The pause panel; its Garage button loads `garageScene`.
void addPausePanel(CarSpawner& spawner, const std::string& garageScene);
// The main camera, starting at `position` and following the player's car from there.
void addFollowCamera(engine::Vector3 position, float farClipPlane);

} // namespace driving
