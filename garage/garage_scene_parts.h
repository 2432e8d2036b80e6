// garage/garage_scene_parts.h — the garage's objects and panels, for the scene builder that composes
// the garage scene. Paths below are the automation console's (and the tests') addresses.
//
//   Garage                   CarSelector (first, so it starts before the shops), CarRepairSystem,
//                            CheatController, AudioSource: the sound all of them play through
//   <canvas>/MainMenu        CarName, Locked, CarPrice, Money, Previous, Next, Buy, Select, Back,
//                            Torque, Power, Brake (stat bars), CarList/<index> (browse a car)
//   <canvas>/NotMoney        Message, Ok (closes the panel)
//   <canvas>/CheatConsole    CheatField, Enter
//   <canvas>/HiddenMenu      Title
//   <canvas>/DamagePanel     Title, PlayerMoney, RepairPrice, Repair, Back (shows MainMenu again)
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"
#include "garage/car_repair_system.h"
#include "garage/car_selector.h"
#include "garage/cheat_controller.h"

namespace garage {

// One car the garage sells; its position in the list is the car index.
struct GarageCar {
    std::string name;
    int price = 0;
    float torque = 0, horsePower = 0, brakeTorque = 0; // the stat bars
    std::array<int, 3> repairPrices{};                 // per damage level
    engine::SceneObject* model = nullptr;              // its garage model, with an inactive "Damage" child
};

struct GarageSounds {
    std::shared_ptr<engine::AudioClip> button, purchase, refusal, repair;
};

struct GarageObject {
    CarSelector& selector;
    CarRepairSystem& repair;
    CheatController& cheat;
};

// The "Garage" object with its components, the roster filled from `cars`.
GarageObject addGarageObject(const std::vector<GarageCar>& cars, const GarageSounds& sounds);

// The roster screen; returns MainMenu. The stat bars leave headroom above the strongest car for the
// performance shop's stages.
engine::SceneObject& addMainMenu(engine::SceneObject& canvas, CarSelector& selector, const std::vector<GarageCar>& cars);
void addNotMoneyPanel(engine::SceneObject& canvas, CarSelector& selector);
void addCheatConsole(engine::SceneObject& canvas, CheatController& cheat);
void addDamagePanel(engine::SceneObject& canvas, CarRepairSystem& repair, engine::SceneObject& mainMenu);

} // namespace garage
