// buildTuningScene(cars)
//   | Cars: one placeholder model per car, wearing its body kit and wheel designs
//   | Garage object: CarSelector, CarRepairSystem, CheatController, AudioSource, then the shops
//   |   (body kit, performance, stance), each filled from the tuning catalogue and the models
//   | Main Camera, Sun
//   | Canvas: main menu (roster, Drive, shop buttons), the shops' panels, not-enough-money panel,
//   |   cheat console, hidden menu, damage panel
//   | Paint shop and livery painter on the Garage object, their panels and the livery canvas
#include "content/scenes/tuning_scene.h"

#include "content/category_pictures.h"
#include "content/interface_sounds.h"
#include "content/placeholder_car.h"
#include "content/tuning_catalogue.h"
#include "content/scenes/paint_garage.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/canvas.h"
#include "garage/drive_button.h"
#include "garage/garage_scene_parts.h"
#include "tuning/tuning_scene_parts.h"

namespace content {

namespace {

struct Garage {
    std::vector<garage::GarageCar> roster;
    std::vector<tuning::ShopCar> shops;
};

// The selector's and the shops' lists, in one pass over the catalogue so both keep its order.
Garage garageCars(const std::vector<CarEntry>& cars, engine::SceneObject& models) {
    const std::vector<CarTuning> tuning = tuningCatalogue(cars);
    Garage g;
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarEntry& entry = cars[i];
        const CarTuning& kit = tuning[i];
        const PlaceholderCar model = buildPlaceholderCar(entry, kit, models);
        g.roster.push_back({.name = entry.name,
                            .price = entry.price,
                            .torque = entry.torque,
                            .horsePower = entry.horsePower,
                            .brakeTorque = entry.brakeTorque,
                            .repairPrices = entry.repairPrices,
                            .model = model.root});

        tuning::ShopCar shop;
        shop.name = entry.name;
        for (int c = 0; c < kBodyKitCategories; ++c) {
            const auto& parts = kit.kit[static_cast<size_t>(c)];
            for (size_t p = 0; p < parts.size(); ++p)
                shop.parts[static_cast<size_t>(c)].push_back(
                    {model.kit[static_cast<size_t>(c)][p].get(), parts[p].price});
        }
        const auto& designs = kit.kit[kWheelCategory];
        for (size_t d = 0; d < designs.size(); ++d) {
            tuning::ShopWheels wheels;
            for (size_t w = 0; w < 4; ++w) wheels.objects[w] = model.wheelDesigns[w][d].get();
            wheels.price = designs[d].price;
            shop.wheels.push_back(wheels);
        }
        for (int c = 0; c < kPerformanceCategories; ++c)
            for (const Stage& s : kit.stages[static_cast<size_t>(c)])
                shop.stages[static_cast<size_t>(c)].push_back({s.price, s.value});
        shop.torque = entry.torque;
        shop.horsePower = entry.horsePower;
        shop.brakeTorque = entry.brakeTorque;
        shop.stanceWheels = model.wheels;
        shop.body = model.body;
        shop.kit = model.tuning;
        g.shops.push_back(std::move(shop));
    }
    return g;
}

constexpr engine::Vector3 kCameraHome{4.8f, 2.4f, -6.5f};
constexpr engine::Vector3 kCameraLooksAt{0, 0.7f, 0};

engine::SceneObject& addStage() {
    engine::SceneObject& cam = engine::SceneObject::create("Main Camera");
    cam.transform().setPosition(kCameraHome);
    cam.transform().lookAt(kCameraLooksAt);
    auto& camera = cam.addComponent<engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 45;

    engine::SceneObject& sun = engine::SceneObject::create("Sun");
    sun.transform().setLocalEulerAngles({50, -30, 0});
    sun.addComponent<engine::Light>().shadows = true;
    return cam;
}

// Where the camera looks from while a shop works on a part of the stand-in car (nose at +z, 4.2 m
// long, standing on the origin).
void setShopViews(tuning::ShopCamera& camera, engine::SceneObject& performance, engine::SceneObject& stance) {
    using View = tuning::ShopCamera::View;
    camera.Home = {kCameraHome, kCameraLooksAt};
    camera.CategoryViews = {
        View{{3.4f, 1.4f, 6.0f}, {0, 0.5f, 1.5f}},     // front bumper
        View{{3.4f, 1.4f, -6.0f}, {0, 0.5f, -1.5f}},   // rear bumper
        View{{6.6f, 1.3f, 0.8f}, {0, 0.45f, 0}},       // side skirts
        View{{3.0f, 3.2f, 5.4f}, {0, 0.9f, 1.0f}},     // hood
        View{{3.6f, 4.4f, -3.0f}, {0, 1.3f, 0}},       // roof
        View{{3.2f, 2.6f, -5.6f}, {0, 1.1f, -1.5f}},   // spoiler
        View{{4.6f, 1.0f, 3.8f}, {0.8f, 0.35f, 1.0f}}, // wheels
    };
    camera.Panels = {
        // The stat column covers the right of the screen: the car moves left of it.
        {&performance, View{{5.2f, 2.2f, -5.6f}, {-1.2f, 0.8f, 1.2f}}},
        // Low at the nose, the car right of the slider column: camber and offset show.
        {&stance, View{{2.4f, 1.1f, 6.6f}, {1.2f, 0.5f, 0.4f}}},
    };
}

} // namespace

void buildTuningScene(const std::vector<CarEntry>& cars) {
    registerCategoryPictures();
    engine::SceneObject& models = engine::SceneObject::create("Cars");
    const Garage lists = garageCars(cars, models);
    const auto button = interfaceSound("button");
    const garage::GarageObject garageObject =
        garage::addGarageObject(lists.roster, {.button = button,
                                               .purchase = interfaceSound("purchase"),
                                               .refusal = interfaceSound("refusal"),
                                               .repair = interfaceSound("repair")});
    garage::CarSelector& selector = garageObject.selector;
    const tuning::Shops shops =
        tuning::addShops(selector, lists.shops,
                         {.button = button,
                          .purchase = interfaceSound("purchase"),
                          .refusal = interfaceSound("refusal"),
                          .fits = {interfaceSound("fit1"), interfaceSound("fit2"), interfaceSound("fit3")}},
                         {.bodyKit = bodyKitPictureNames(), .performance = performancePictureNames()});
    engine::SceneObject& camera = addStage();

    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& mainMenu = garage::addMainMenu(canvas, selector, lists.roster);
    garage::addDriveButton(mainMenu);
    engine::SceneObject& bodyKit = tuning::addBodyKitPanel(canvas, shops.bodyKit, mainMenu);
    engine::SceneObject& performance =
        tuning::addPerformancePanel(canvas, shops.performance, selector, mainMenu, lists.shops);
    engine::SceneObject& stance = tuning::addStancePanel(canvas, shops.stance, mainMenu);
    tuning::addShopButtons(mainMenu, selector, shops, bodyKit, performance, stance);
    setShopViews(tuning::addShopCamera(camera, shops, bodyKit), performance, stance);
    // After the shops' panels: a refusal shows above whichever panel asked for it.
    garage::addNotMoneyPanel(canvas, selector);
    tuning::shareNotMoneyPanel(shops, *selector.NotMoney.get());
    garage::addCheatConsole(canvas, garageObject.cheat);
    garage::addDamagePanel(canvas, garageObject.repair, mainMenu);

    // Paint shop and livery painter: after the selector on the Garage object, so they start after it.
    std::vector<engine::SceneObject*> carModels;
    for (const garage::GarageCar& car : lists.roster) carModels.push_back(car.model);
    addPaintAndLivery(selector.object(), selector, carModels, *camera.getComponent<engine::Camera>(), canvas,
                      mainMenu);
}

} // namespace content
