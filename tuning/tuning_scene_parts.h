// tuning/tuning_scene_parts.h — the garage's three shops and their panels, for the scene builder that
// composes the garage scene. Paths below are the automation console's (and the tests') addresses.
//
//   Garage                     TuningController, PerformanceTuning, DetailsTuning1, added after the
//                              CarSelector (so they start after it) and set in its hand-over slots
//   <mainMenu>/BodyKit, Performance, Stance   open a panel and hide the main menu
//   <camera>                   ShopCamera: turns to the part the open panel works on
//   <canvas>/BodyKitPanel      Title, Money, CategoryImage, Caption, PreviousCategory, NextCategory,
//                              PreviousPart, NextPart, Locked, PartPrice, Buy, Fit, Back
//   <canvas>/PerformancePanel  Title, Money, Buy, Fit, Back, and the column Shop: PreviousImage,
//                              CategoryImage, NextImage, PreviousCategory, NextCategory, Caption,
//                              Level, PreviousLevel, NextLevel, Torque, Power, Brake (stat bars, each
//                              with <name>Label and <name>Value), Price
//   <canvas>/StancePanel       Title, Sliders/<FrontCamber .. RearHeight> (each with Label, Value),
//                              Back
// Each panel's Back shows the main menu again; the body-kit and stance shops' Back runs first (the
// fitted parts back on the model; the stance stored).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"
#include "garage/car_selector.h"
#include "tuning/details_tuning1.h"
#include "tuning/performance_tuning.h"
#include "tuning/shop_camera.h"
#include "tuning/tuning_controller.h"

namespace tuning {

struct ShopPart {
    engine::SceneObject* object = nullptr; // on the garage model
    int price = 0;
};
struct ShopWheels {
    std::array<engine::SceneObject*, 4> objects{}; // the design on FL, FR, RL, RR
    int price = 0;
};
struct ShopStage {
    int price = 0;
    float value = 0; // engine: horse power; turbo, clutch, nitrous: torque; brake: brake torque
};

// One car the shops work on; its position in the list is the car index.
struct ShopCar {
    std::string name;
    std::array<std::vector<ShopPart>, 6> parts; // front bumper .. spoiler
    std::vector<ShopWheels> wheels;
    std::array<std::vector<ShopStage>, 5> stages;      // engine, turbo, brake, clutch, nitrous
    float torque = 0, horsePower = 0, brakeTorque = 0; // before any stage
    // The garage model's stance handles: wheels FL, FR, RL, RR (local y along the car, local x out
    // of it), the body and the kit that rides with it.
    std::array<engine::Transform*, 4> stanceWheels{};
    engine::Transform* body = nullptr;
    engine::Transform* kit = nullptr;
};

struct ShopSounds {
    std::shared_ptr<engine::AudioClip> button, purchase, refusal;
    std::vector<std::shared_ptr<engine::AudioClip>> fits; // played in turn
};

// Sprite names, one per category, in each shop's category order.
struct ShopPictures {
    std::vector<std::string> bodyKit;     // 7
    std::vector<std::string> performance; // 5
};

struct Shops {
    TuningController& bodyKit;
    PerformanceTuning& performance;
    DetailsTuning1& stance;
};

// The shops on the selector's object, filled from `cars` (the selector's order) and set into its
// BodyScript, PerformanceScript and DetailsScript.
Shops addShops(garage::CarSelector& selector, const std::vector<ShopCar>& cars, const ShopSounds& sounds,
               const ShopPictures& pictures);
// The garage's not-enough-money panel serves the shops too; add it after the shops' panels, so it
// is drawn above them.
void shareNotMoneyPanel(const Shops& shops, engine::SceneObject& notMoney);

// The panels, hidden until their main-menu button opens them; each returns its object.
engine::SceneObject& addBodyKitPanel(engine::SceneObject& canvas, TuningController& shop,
                                     engine::SceneObject& mainMenu);
// The stat bars reach past the strongest car's strongest stages.
engine::SceneObject& addPerformancePanel(engine::SceneObject& canvas, PerformanceTuning& shop,
                                         garage::CarSelector& selector, engine::SceneObject& mainMenu,
                                         const std::vector<ShopCar>& cars);
engine::SceneObject& addStancePanel(engine::SceneObject& canvas, DetailsTuning1& shop, engine::SceneObject& mainMenu);

// The main menu's buttons that open the panels, at its bottom right.
void addShopButtons(engine::SceneObject& mainMenu, garage::CarSelector& selector, const Shops& shops,
                    engine::SceneObject& bodyKitPanel, engine::SceneObject& performancePanel,
                    engine::SceneObject& stancePanel);

// A ShopCamera on `camera` following the body-kit shop's categories; the caller sets its views and
// adds the other panels.
ShopCamera& addShopCamera(engine::SceneObject& camera, const Shops& shops, engine::SceneObject& bodyKitPanel);

} // namespace tuning
