// content/tuning_scene.h — the garage scene "TuningScene".
//
// Objects, by path (the automation console and tests address them so):
//   Garage                   CarSelector (first, so it starts before the shops), CarRepairSystem,
//                            CheatController, AudioSource: the sound all of them play through
//   Cars/<car name>          placeholder model per car (Body, Cabin, four wheels, inactive Damage)
//   Main Camera, Sun
//   Canvas/MainMenu          CarName, Locked, CarPrice, Money, Previous, Next, Buy, Select, Back,
//                            Torque, Power, Brake (stat sliders), CarList/<index> (browse a car)
//   Canvas/NotMoney          Message, Ok (closes the panel)
//   Canvas/CheatConsole      CheatField, Enter
//   Canvas/HiddenMenu        Title
//   Canvas/DamagePanel       Title, PlayerMoney, RepairPrice, Repair, Back (shows MainMenu again)
#pragma once

#include <vector>

#include "content/car_catalogue.h"

namespace content {

inline constexpr const char* kTuningScene = "TuningScene";

// Builds the scene into the current (fresh) scene from `cars`.
void buildTuningScene(const std::vector<CarEntry>& cars);
// Registers kTuningScene; the builder reads carCatalogue() each time the scene loads.
void registerTuningScene();

} // namespace content
