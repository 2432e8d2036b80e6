// content/scenes/tuning_scene.h — the garage scene "TuningScene".
//
// Objects, by path (the automation console and tests address them so):
//   Garage, Canvas/MainMenu, Canvas/NotMoney, Canvas/CheatConsole, Canvas/HiddenMenu,
//   Canvas/DamagePanel       the garage's own parts (garage/garage_scene_parts.h)
//   Canvas/MainMenu/Drive    DriveButton onto the test track
//   Garage (its shops), Canvas/MainMenu/BodyKit, Performance, Stance, Canvas/BodyKitPanel,
//   Canvas/PerformancePanel, Canvas/StancePanel
//                            the shops' parts (tuning/tuning_scene_parts.h)
//   Cars/<car name>          placeholder model per car (Body with its Cabin, Tuning with the body kit,
//                            four wheels, inactive Damage; content/placeholder_car.h)
//   Main Camera, Sun         the camera turns to the part a shop works on (tuning/shop_camera.h)
//   Canvas/MainMenu/Paint, Canvas/MainMenu/Livery, Canvas/PaintPanel, Canvas/LiveryPanel, LiveryCanvas
//                            the paint shop and the livery painter (ChangeColor and TexturePainter on
//                            Garage; paint/paint_scene_parts.h)
//   Cars/<car name>          dressed in the car's shared paint (content/paint_dressing.h)
#pragma once

#include <vector>

#include "content/car_catalogue.h"

namespace content {

inline constexpr const char* kTuningScene = "TuningScene";

// Builds the scene into the current (fresh) scene from `cars`.
void buildTuningScene(const std::vector<CarEntry>& cars);

} // namespace content
