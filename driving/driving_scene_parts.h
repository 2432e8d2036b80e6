// driving/driving_scene_parts.h — the driving scene's own objects, for the scene builders of the
// tracks. Paths are the automation console's (and the tests') addresses.
//
//   Spawner                   CarSpawner with every car template, at the start position facing +z
//   PauseCanvas/PausePanel    hidden until the pause key; Resume and Garage buttons
//   CameraRig                 SmartCameraController trailing the car tagged "Player"
//     Main Camera             the main Camera and its CameraShake, behind and above the rig
//   HUD                       Canvas and UIdashboard
//     Speed                   the read-out, "0 Km/h" at rest
//     Keys                    what the driving keys do
//     <zone panels>           one per trigger zone, hidden until the zone is occupied
//   <zone>                    a trigger (layer kTriggerZoneLayer) with ShowUI or ShowUI1
#pragma once

#include <string>
#include <vector>

#include "driving/camera_shake.h"
#include "driving/car_spawner.h"
#include "driving/show_ui.h"
#include "driving/smart_camera_controller.h"
#include "driving/ui_dashboard.h"
#include "engine/core/scene.h"

namespace driving {

// `cars` holds one template per car index (the garage's order).
CarSpawner& addCarSpawner(engine::Vector3 position, std::vector<engine::ObjectRef> cars);
// The pause panel; its Garage button loads `garageScene`.
void addPausePanel(CarSpawner& spawner, const std::string& garageScene);

struct ChaseCamera {
    SmartCameraController& rig;
    CameraShake& shake;
};
// The chase rig at `position`, facing +z, its camera behind and above it; it eases onto the car
// from there once the car is spawned.
ChaseCamera addChaseCamera(engine::Vector3 position, float farClipPlane);

// The HUD canvas with the speed read-out and the key hints; zone panels go under it.
UIdashboard& addDashboard();
// A message panel under the HUD, hidden until its zone shows it.
engine::SceneObject& addZonePanel(UIdashboard& hud, std::string name, std::string message);

// A box trigger (world centre and full size, facing +z) that shows `panel` while the car
// ("Player") is inside it.
ShowUI& addPlayerZone(std::string name, engine::Vector3 centre, engine::Vector3 size, engine::SceneObject& panel);
// The same for objects tagged "Jatuh".
ShowUI1& addJatuhZone(std::string name, engine::Vector3 centre, engine::Vector3 size, engine::SceneObject& panel);

} // namespace driving
