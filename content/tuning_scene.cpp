// buildTuningScene(cars)
//   | Garage object: CarSelector, CarRepairSystem, CheatController, AudioSource, sounds
//   | Cars: one placeholder model per car; camera and light
//   | Canvas: main menu (roster), not-enough-money panel, cheat console, hidden menu, damage panel
//   | wiring: component references to widgets, widget bindings to operations
#include "content/tuning_scene.h"

#include <algorithm>
#include <map>
#include <memory>

#include "content/placeholder_car.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/ui.h"
#include "garage/car_repair_system.h"
#include "garage/car_selector.h"
#include "garage/cheat_controller.h"
#include "garage/panel_switch.h"

namespace content {

namespace {

using engine::Vector2;

// Generated at build time (content/sound_synth). Decoded once per run; a missing file logs once in
// loadAudioClip and that sound stays silent.
std::shared_ptr<engine::AudioClip> sound(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    // The lookup comes before emplace because emplace would evaluate loadAudioClip even for a name
    // already held. Clips are never dropped from the map, so they last as long as the program.
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, engine::loadAudioClip(std::filesystem::path(REVLINE_SOUND_DIR) / (name + ".wav")))
                 .first;
    return it->second;
}

const engine::Color kPanel = {0.08f, 0.09f, 0.11f, 0.85f};
const engine::Color kButton = {0.22f, 0.25f, 0.3f, 1};
const engine::Color kAccent = {0.95f, 0.6f, 0.1f, 1};

// ---- Widget helpers: reference pixels of a 1280x720 layout ----

engine::SceneObject& placed(const char* name, engine::SceneObject& parent, Vector2 anchor, Vector2 size,
                            Vector2 position) {
    // Each widget gets its UIRect here, so callers add only what is drawn or clicked. In the
    // layouts below, y grows downwards and a position is the offset of the widget's middle from
    // the anchor point: {0.5, 1} with y -70 lies 70 above the bottom edge.
    engine::SceneObject& o = engine::SceneObject::create(name, &parent);
    o.addComponent<engine::UIRect>().place(anchor, size, position);
    return o;
}

engine::SceneObject& panel(const char* name, engine::SceneObject& parent, Vector2 size, bool shown) {
    engine::SceneObject& o = placed(name, parent, {0.5f, 0.5f}, size, {});
    o.addComponent<engine::Image>().color = kPanel;
    o.setActive(shown);
    return o;
}

engine::Text& label(const char* name, engine::SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position,
                    std::string text, float fontSize = 28) {
    engine::Text& t = placed(name, parent, anchor, size, position).addComponent<engine::Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    return t;
}

// Image, text and button share one object, so hiding that object takes the caption away as well.
// onClick is left for the caller: without a binding pushed there, a click runs no operation.
engine::Button& button(const char* name, engine::SceneObject& parent, Vector2 anchor, Vector2 size, Vector2 position,
                       std::string caption, engine::Color color = kButton) {
    engine::SceneObject& o = placed(name, parent, anchor, size, position);
    o.addComponent<engine::Image>().color = color;
    engine::Text& t = o.addComponent<engine::Text>();
    t.text = std::move(caption);
    t.fontSize = 24;
    return o.addComponent<engine::Button>();
}

// Builds a caption and a bar at the same height, counted from the bottom left corner, so y is
// negative. Only the slider is returned, since nothing needs the caption again.
engine::Slider& statBar(const char* name, engine::SceneObject& parent, float y, const char* caption, float max) {
    label((std::string(name) + "Label").c_str(), parent, {0, 1}, {140, 30}, {100, y}, caption, 22).alignment =
        engine::TextAlignment::Left;
    engine::Slider& s = placed(name, parent, {0, 1}, {260, 18}, {320, y}).addComponent<engine::Slider>();
    s.interactable = false; // a read-out, not a control
    s.setRange(0, max);
    return s;
}

// ---- Scene parts ----

struct GarageParts {
    // Borrowed pointers: the components belong to the Garage object. They are passed on so that
    // the menu and panel builders can wire widgets to them.
    garage::CarSelector* selector;
    garage::CarRepairSystem* repair;
    garage::CheatController* cheat;
};

GarageParts buildGarageObject(const std::vector<CarEntry>& cars, engine::SceneObject& models) {
    engine::SceneObject& garageObject = engine::SceneObject::create("Garage");
    // Creation order is start order: the selector's start-up load runs before anything reads its index.
    auto& selector = garageObject.addComponent<garage::CarSelector>();
    selector.CanKeyboardChange = true; // Left and Right page the roster, as the README promises
    auto& repair = garageObject.addComponent<garage::CarRepairSystem>();
    auto& cheat = garageObject.addComponent<garage::CheatController>();
    garageObject.addComponent<engine::AudioSource>();

    // Each pass adds one car to the selector and one to the repair system, so index i means the
    // same car in both, in the catalogue and on the CarList buttons. Skipping a car in one list
    // would shift the rest.
    for (const CarEntry& entry : cars) {
        engine::SceneObject& model = buildPlaceholderCar(entry, models);
        garage::CarSelector::Cars c;
        c.name = entry.name;
        c.carObj = &model;
        c.price = entry.price;
        c.Torque = entry.torque;
        c.HorsePower = entry.horsePower;
        c.BrakeTorque = entry.brakeTorque;
        selector.car.push_back(std::move(c));

        garage::CarRepairSystem::Cars r;
        r.CarName = entry.name;
        r.DamagePrice.assign(entry.repairPrices.begin(), entry.repairPrices.end());
        // Found by name inside the model, so the name must match what buildPlaceholderCar uses for
        // its damage object.
        r.Damage = model.find("Damage");
        repair.Car.push_back(std::move(r));
    }
    selector.ButtonSound = repair.ButtonSound = sound("button");
    selector.BuySound = sound("purchase");
    selector.NotMoneySound = repair.NotMoneySound = sound("refusal");
    repair.RepairSound = sound("repair");
    return {&selector, &repair, &cheat};
}

void buildStage() {
    engine::SceneObject& cam = engine::SceneObject::create("Main Camera");
    cam.transform().setPosition({4.8f, 2.4f, -6.5f});
    cam.transform().lookAt({0, 0.7f, 0});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.isMain = true;
    camera.fieldOfView = 45;

    engine::SceneObject& sun = engine::SceneObject::create("Sun");
    sun.transform().setLocalEulerAngles({50, -30, 0});
    sun.addComponent<engine::Light>().shadows = true;
}

// Builds the roster screen and fills the selector's widget pointers on the way. Operations are
// bound by name, so a method renamed in the selector must be renamed in these strings too.
void buildMainMenu(engine::SceneObject& canvas, garage::CarSelector& selector, const std::vector<CarEntry>& cars) {
    engine::SceneObject& menu = engine::SceneObject::create("MainMenu", &canvas);
    menu.addComponent<engine::UIRect>().stretch();

    selector.CarName = &label("CarName", menu, {0.5f, 0}, {600, 60}, {0, 60}, "", 44);
    selector.Locked = &label("Locked", menu, {0.5f, 0}, {300, 36}, {0, 110}, "", 26);
    selector.CarPrice = &label("CarPrice", menu, {0.5f, 0}, {300, 36}, {0, 145}, "", 30);
    selector.MoneyText = &label("Money", menu, {1, 0}, {260, 44}, {-150, 40}, "", 32);
    selector.MoneyText->alignment = engine::TextAlignment::Right;

    button("Previous", menu, {0, 0.5f}, {90, 90}, {80, 0}, "<").onClick.push_back(engine::bind(selector, "Previous"));
    button("Next", menu, {1, 0.5f}, {90, 90}, {-80, 0}, ">").onClick.push_back(engine::bind(selector, "Next"));
    // Buy and Select take the same place on the screen, so only one of them should show at a time.
    // The selector is handed both objects for that; nothing here hides either.
    engine::Button& buy = button("Buy", menu, {0.5f, 1}, {220, 64}, {-120, -70}, "Buy", kAccent);
    buy.onClick.push_back(engine::bind(selector, "BuyFunc"));
    engine::Button& select = button("Select", menu, {0.5f, 1}, {220, 64}, {-120, -70}, "Select", kAccent);
    select.onClick.push_back(engine::bind(selector, "SelectFunc"));
    selector.Buy = &buy.object();
    selector.Select = &select.object();
    button("Back", menu, {0.5f, 1}, {220, 64}, {120, -70}, "Back")
        .onClick.push_back(engine::bind(selector, "BackFunc"));

    // Starting at 1 keeps each bar's range above zero even with no cars or with stats of 0: the
    // maximum is then 1.5.
    float most[3] = {1, 1, 1};
    for (const CarEntry& c : cars) {
        most[0] = std::max(most[0], c.torque);
        most[1] = std::max(most[1], c.horsePower);
        most[2] = std::max(most[2], c.brakeTorque);
    }
    // Headroom above the strongest stock car for the performance shop's stages.
    selector.CarTorqueUI = &statBar("Torque", menu, -200, "Torque", most[0] * 1.5f);
    // If the strongest car has 400 horse power the bar ends at 600, so the largest built-in engine
    // stage, 35 percent or 140 more, still fits.
    selector.CarHpUI = &statBar("Power", menu, -165, "Power", most[1] * 1.5f);
    selector.CarBrakeUI = &statBar("Brake", menu, -130, "Brakes", most[2] * 1.5f);

    // The middle is moved down by half the height, so the top stays 60 below the edge for every
    // roster size: 8 cars make a list 400 high with its middle at 260.
    engine::SceneObject& list = placed("CarList", menu, {0, 0}, {220, 50.0f * static_cast<float>(cars.size())},
                                       {130, 60 + 25.0f * static_cast<float>(cars.size())});
    // Row i is centred at 25 + 50 * i and is 44 high, so row 0 spans 3 to 47 and neighbours stay 6
    // apart.
    for (size_t i = 0; i < cars.size(); ++i) {
        const std::string index = std::to_string(i);
        engine::Button& entry =
            button(index.c_str(), list, {0.5f, 0}, {210, 44}, {0, 25 + 50.0f * static_cast<float>(i)}, cars[i].name);
        // The index is fixed in the binding when the button is made. It counts in catalogue order,
        // the order in which buildGarageObject filled selector.car.
        entry.onClick.push_back(engine::bind(selector, "SetCarFromList", static_cast<int>(i)));
    }
}

void buildNotMoneyPanel(engine::SceneObject& canvas, garage::CarSelector& selector) {
    engine::SceneObject& notMoney = panel("NotMoney", canvas, {460, 200}, false);
    label("Message", notMoney, {0.5f, 0}, {420, 60}, {0, 60}, "Not enough money");
    engine::Button& ok = button("Ok", notMoney, {0.5f, 1}, {160, 56}, {0, -50}, "Ok", kAccent);
    auto& close = ok.object().addComponent<garage::PanelSwitch>();
    close.Target = &notMoney;
    ok.onClick.push_back(engine::bind(selector, "NotMoneyBack"));
    ok.onClick.push_back(engine::bind(close, "Hide"));
    selector.NotMoney = &notMoney;
}

void buildCheatConsole(engine::SceneObject& canvas, garage::CheatController& cheat) {
    engine::SceneObject& console = placed("CheatConsole", canvas, {0.5f, 0}, {640, 70}, {0, 220});
    console.addComponent<engine::Image>().color = kPanel;
    console.setActive(false);
    engine::SceneObject& fieldObject = placed("CheatField", console, {0, 0.5f}, {480, 50}, {255, 0});
    auto& field = fieldObject.addComponent<engine::InputField>();
    field.placeholder = "code";
    field.setCharacterLimit(64);
    // Return is the console's own key (CheatController reads it every frame); the button is for touch.
    button("Enter", console, {1, 0.5f}, {120, 50}, {-70, 0}, "Enter")
        .onClick.push_back(engine::bind(cheat, "CheckCheat"));
    cheat.CheatUI = &console;
    cheat.CheatField = &field;

    engine::SceneObject& hidden = panel("HiddenMenu", canvas, {360, 120}, false);
    engine::UIRect* rect = hidden.getComponent<engine::UIRect>();
    // panel() puts it in the middle, so it is placed again at the bottom right. Half its size is
    // 180 by 60, which leaves a margin of 20 on both sides.
    rect->place({1, 1}, {360, 120}, {-200, -80});
    label("Title", hidden, {0.5f, 0.5f}, {320, 40}, {}, "Developer menu", 26);
    cheat.MenuCanvas = &hidden;
}

void buildDamagePanel(engine::SceneObject& canvas, garage::CarRepairSystem& repair, engine::SceneObject& mainMenu) {
    engine::SceneObject& damaged = panel("DamagePanel", canvas, {520, 300}, false);
    label("Title", damaged, {0.5f, 0}, {480, 50}, {0, 45}, "Your car is damaged", 32);
    label("MoneyCaption", damaged, {0, 0}, {200, 36}, {130, 110}, "Balance", 24);
    // Captions hang from the left edge and amounts from the right, 130 in at a width of 200, so
    // both keep 30 clear of the panel's sides.
    repair.PlayerMoney = &label("PlayerMoney", damaged, {1, 0}, {200, 36}, {-130, 110}, "", 24);
    label("PriceCaption", damaged, {0, 0}, {200, 36}, {130, 150}, "Repair", 24);
    repair.RepairPrice = &label("RepairPrice", damaged, {1, 0}, {200, 36}, {-130, 150}, "", 24);
    button("Repair", damaged, {0.5f, 1}, {180, 56}, {-100, -50}, "Repair", kAccent)
        .onClick.push_back(engine::bind(repair, "Repair"));
    engine::Button& back = button("Back", damaged, {0.5f, 1}, {180, 56}, {100, -50}, "Back");
    auto& menu = back.object().addComponent<garage::PanelSwitch>();
    menu.Target = &mainMenu;
    // The repair shop's Back hides the main menu as well; the interface brings it back after it.
    back.onClick.push_back(engine::bind(repair, "Back"));
    back.onClick.push_back(engine::bind(menu, "Show"));
    repair.CarDamaged = &damaged;
    repair.MainMenu = &mainMenu;
}

} // namespace

// The order is needed: models must exist before the cars are hung under it, the components before
// the widgets that bind to them, and MainMenu before the damage panel.
void buildTuningScene(const std::vector<CarEntry>& cars) {
    engine::SceneObject& models = engine::SceneObject::create("Cars");
    GarageParts parts = buildGarageObject(cars, models);
    buildStage();

    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    buildMainMenu(canvas, *parts.selector, cars);
    buildNotMoneyPanel(canvas, *parts.selector);
    buildCheatConsole(canvas, *parts.cheat);
    // MainMenu is looked up by the name buildMainMenu gives it, so the two strings must stay the
    // same.
    buildDamagePanel(canvas, *parts.repair, *canvas.find("MainMenu"));
}

void registerTuningScene() {
    // Only registers the builder. carCatalogue() is called when the scene is built, not at
    // registration, and the entry has to be added before kTuningScene is first loaded.
    engine::SceneRegistry::add(kTuningScene, [] { buildTuningScene(carCatalogue()); });
}

} // namespace content
