// buildTuningScene(cars)
//   | Cars: one placeholder model per car
//   | Garage object: CarSelector, CarRepairSystem, CheatController, AudioSource, sounds
//   | Main Camera, Sun
//   | Canvas: main menu (roster, Drive), not-enough-money panel, cheat console, hidden menu, damage panel
#include "content/scenes/tuning_scene.h"

#include "content/interface_sounds.h"
#include "content/placeholder_car.h"
#include "content/scenes/paint_garage.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "garage/drive_button.h"
#include "garage/garage_scene_parts.h"

namespace content {

namespace {

std::vector<garage::GarageCar> garageCars(const std::vector<CarEntry>& cars, engine::SceneObject& models) {
    std::vector<garage::GarageCar> list;
    for (const CarEntry& entry : cars)
        list.push_back({.name = entry.name,
                        .price = entry.price,
                        .torque = entry.torque,
                        .horsePower = entry.horsePower,
                        .brakeTorque = entry.brakeTorque,
                        .repairPrices = entry.repairPrices,
                        .model = &buildPlaceholderCar(entry, models)});
    return list;
}

engine::Camera& addStage() {
    engine::SceneObject& cam = engine::SceneObject::create("Main Camera");
    cam.transform().setPosition({4.8f, 2.4f, -6.5f});
    cam.transform().lookAt({0, 0.7f, 0});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 45;

    engine::SceneObject& sun = engine::SceneObject::create("Sun");
    sun.transform().setLocalEulerAngles({50, -30, 0});
    sun.addComponent<engine::Light>().shadows = true;
    return camera;
}

} // namespace

void buildTuningScene(const std::vector<CarEntry>& cars) {
    engine::SceneObject& models = engine::SceneObject::create("Cars");
    const std::vector<garage::GarageCar> roster = garageCars(cars, models);
    const garage::GarageObject garageObject = garage::addGarageObject(
        roster, {.button = interfaceSound("button"),
                 .purchase = interfaceSound("purchase"),
                 .refusal = interfaceSound("refusal"),
                 .repair = interfaceSound("repair")});
    engine::Camera& view = addStage();

    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& mainMenu = garage::addMainMenu(canvas, garageObject.selector, roster);
    garage::addDriveButton(mainMenu);
    garage::addNotMoneyPanel(canvas, garageObject.selector);
    garage::addCheatConsole(canvas, garageObject.cheat);
    garage::addDamagePanel(canvas, garageObject.repair, mainMenu);

    // Paint shop and livery painter: after the selector on the Garage object, so they start after it.
    std::vector<engine::SceneObject*> carModels;
    for (const garage::GarageCar& car : roster) carModels.push_back(car.model);
    addPaintAndLivery(garageObject.selector.object(), garageObject.selector, carModels, view, canvas, mainMenu);
}

} // namespace content
