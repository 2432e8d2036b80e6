/*
 * Builds the garage's object and its screens in code and wires widgets and components together.
 * addGarageObject comes first: it fills two rosters from one car list and returns references to
 * the components, which the panel functions then take. Each panel function wires both ways: it
 * stores the widgets a component works with in that component's fields, and binds button clicks to
 * operations by name. addDamagePanel also needs the menu that addMainMenu returns. The list
 * buttons send a position in the car list, so addGarageObject and addMainMenu must get the same
 * list in the same order.
 */
#include "garage/garage_scene_parts.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "garage/panel_switch.h"

namespace garage {

using engine::kWidgetStyle;
using engine::SceneObject;

GarageObject addGarageObject(const std::vector<GarageCar>& cars, const GarageSounds& sounds) {
    SceneObject& garageObject = SceneObject::create("Garage");
    // Creation order is start order: the selector's start-up load runs before anything reads its index.
    auto& selector = garageObject.addComponent<CarSelector>();
    selector.CanKeyboardChange = true; // Left and Right page the roster
    auto& repair = garageObject.addComponent<CarRepairSystem>();
    auto& cheat = garageObject.addComponent<CheatController>();
    // The selector takes its source from its own object when it starts, so the AudioSource has to
    // sit on this one.
    garageObject.addComponent<engine::AudioSource>();

    // One pass fills both rosters, so index i is the same car in the selector and in the repair
    // system. Skipping an entry in just one of them would shift the repair prices and damage
    // objects of the cars after it.
    for (const GarageCar& entry : cars) {
        // Unlocked keeps its default of false here; the selector loads ownership from the store at
        // start.
        CarSelector::Cars c;
        c.name = entry.name;
        c.carObj = entry.model;
        c.price = entry.price;
        c.Torque = entry.torque;
        c.HorsePower = entry.horsePower;
        c.BrakeTorque = entry.brakeTorque;
        selector.car.push_back(std::move(c));

        CarRepairSystem::Cars r;
        r.CarName = entry.name;
        r.DamagePrice.assign(entry.repairPrices.begin(), entry.repairPrices.end());
        // A car without a model gets no damage object; the lookup runs only on a model that is
        // there.
        r.Damage = entry.model ? entry.model->find("Damage") : nullptr;
        repair.Car.push_back(std::move(r));
    }
    selector.ButtonSound = repair.ButtonSound = sounds.button;
    selector.BuySound = sounds.purchase;
    selector.NotMoneySound = repair.NotMoneySound = sounds.refusal;
    repair.RepairSound = sounds.repair;
    return {selector, repair, cheat};
}

// The labels start empty because the selector's display refresh writes them, through the fields
// set here.
SceneObject& addMainMenu(SceneObject& canvas, CarSelector& selector, const std::vector<GarageCar>& cars) {
    SceneObject& menu = engine::addStretched("MainMenu", canvas);

    selector.CarName = &engine::addLabel("CarName", menu, {0.5f, 0}, {600, 60}, {0, 60}, "", 44);
    selector.Locked = &engine::addLabel("Locked", menu, {0.5f, 0}, {300, 36}, {0, 110}, "", 26);
    selector.CarPrice = &engine::addLabel("CarPrice", menu, {0.5f, 0}, {300, 36}, {0, 145}, "", 30);
    selector.MoneyText = &engine::addLabel("Money", menu, {1, 0}, {260, 44}, {-150, 40}, "", 32);
    selector.MoneyText->alignment = engine::TextAlignment::Right;

    engine::addButton("Previous", menu, {0, 0.5f}, {90, 90}, {80, 0}, "<")
        .onClick.push_back(engine::bind(selector, "Previous"));
    engine::addButton("Next", menu, {1, 0.5f}, {90, 90}, {-80, 0}, ">").onClick.push_back(engine::bind(selector, "Next"));
    engine::Button& buy = engine::addButton("Buy", menu, {0.5f, 1}, {220, 64}, {-120, -70}, "Buy", kWidgetStyle.accent);
    buy.onClick.push_back(engine::bind(selector, "BuyFunc"));
    // Select takes exactly the place of Buy: the selector shows Buy for a car not owned and Select
    // for an owned one, so the two are not meant to be visible together.
    engine::Button& select =
        engine::addButton("Select", menu, {0.5f, 1}, {220, 64}, {-120, -70}, "Select", kWidgetStyle.accent);
    select.onClick.push_back(engine::bind(selector, "SelectFunc"));
    selector.Buy = &buy.object();
    selector.Select = &select.object();
    engine::addButton("Back", menu, {0.5f, 1}, {220, 64}, {120, -70}, "Back")
        .onClick.push_back(engine::bind(selector, "BackFunc"));

    // Starting from 1 keeps the bar range above zero for an empty roster or all-zero stats: it is
    // then 1.5. With torques of 300 and 420 the largest is 420 and the torque bar ends at 630.
    float most[3] = {1, 1, 1};
    for (const GarageCar& c : cars) {
        most[0] = std::max(most[0], c.torque);
        most[1] = std::max(most[1], c.horsePower);
        most[2] = std::max(most[2], c.brakeTorque);
    }
    selector.CarTorqueUI = &engine::addReadoutBar("Torque", menu, -200, "Torque", most[0] * 1.5f);
    selector.CarHpUI = &engine::addReadoutBar("Power", menu, -165, "Power", most[1] * 1.5f);
    selector.CarBrakeUI = &engine::addReadoutBar("Brake", menu, -130, "Brakes", most[2] * 1.5f);

    // Each car adds 50 to the list's height and half of that to its offset, which keeps the top
    // edge at 60. Three cars give height 150 and offset 135, and 135 - 75 = 60.
    const float count = static_cast<float>(cars.size());
    SceneObject& list = engine::addPlaced("CarList", menu, {0, 0}, {220, 50.0f * count}, {130, 60 + 25.0f * count});
    for (size_t i = 0; i < cars.size(); ++i) {
        // Rows sit 50 apart at 25, 75, 125 and so on; a height of 44 leaves a gap of 6. The object
        // is named after the index, not the car, so two cars with the same name still get distinct
        // paths.
        engine::Button& entry = engine::addButton(std::to_string(i), list, {0.5f, 0}, {210, 44},
                                                  {0, 25 + 50.0f * static_cast<float>(i)}, cars[i].name);
        // The index is bound as a fixed argument, so one operation serves the whole list: the
        // third button calls SetCarFromList(2).
        entry.onClick.push_back(engine::bind(selector, "SetCarFromList", static_cast<int>(i)));
    }
    return menu;
}

void addNotMoneyPanel(SceneObject& canvas, CarSelector& selector) {
    SceneObject& notMoney = engine::addPanel("NotMoney", canvas, {460, 200}, false);
    engine::addLabel("Message", notMoney, {0.5f, 0}, {420, 60}, {0, 60}, "Not enough money");
    engine::Button& ok = engine::addButton("Ok", notMoney, {0.5f, 1}, {160, 56}, {0, -50}, "Ok", kWidgetStyle.accent);
    auto& close = ok.object().addComponent<PanelSwitch>();
    close.Target = &notMoney;
    // NotMoneyBack only plays the button sound; the switch bound after it does the closing.
    ok.onClick.push_back(engine::bind(selector, "NotMoneyBack"));
    ok.onClick.push_back(engine::bind(close, "Hide"));
    selector.NotMoney = &notMoney;
}

void addCheatConsole(SceneObject& canvas, CheatController& cheat) {
    SceneObject& console = engine::addPlaced("CheatConsole", canvas, {0.5f, 0}, {640, 70}, {0, 220});
    console.addComponent<engine::Image>().color = kWidgetStyle.panel;
    // Starts hidden to match the controller's Enabled = false; from then on the controller sets
    // the visibility each frame.
    console.setActive(false);
    // Centred at 255 with a width of 480, the field spans 15 to 495 of the 640 wide console. The
    // Enter button starts at 510, so widening either one means moving the other.
    auto& field = engine::addPlaced("CheatField", console, {0, 0.5f}, {480, 50}, {255, 0})
                      .addComponent<engine::InputField>();
    field.placeholder = "code";
    field.setCharacterLimit(64);
    // Return is the console's own key (CheatController reads it every frame, and the Return that
    // submits the focused field reads as down too), so onEndEdit stays unbound: bound to CheckCheat
    // it would check every code twice. The button is for touch.
    engine::addButton("Enter", console, {1, 0.5f}, {120, 50}, {-70, 0}, "Enter")
        .onClick.push_back(engine::bind(cheat, "CheckCheat"));
    cheat.CheatUI = &console;
    cheat.CheatField = &field;

    SceneObject& hidden = engine::addPanel("HiddenMenu", canvas, {360, 120}, false);
    // addPanel is given only a size, so the panel is moved to the bottom right corner afterwards;
    // the size is repeated because place sets it too.
    hidden.getComponent<engine::UIRect>()->place({1, 1}, {360, 120}, {-200, -80});
    engine::addLabel("Title", hidden, {0.5f, 0.5f}, {320, 40}, {}, "Developer menu", 26);
    cheat.MenuCanvas = &hidden;
}

// Needs the finished main menu, because the Back button's switch targets it and the repair system
// keeps a reference to it.
void addDamagePanel(SceneObject& canvas, CarRepairSystem& repair, SceneObject& mainMenu) {
    SceneObject& damaged = engine::addPanel("DamagePanel", canvas, {520, 300}, false);
    engine::addLabel("Title", damaged, {0.5f, 0}, {480, 50}, {0, 45}, "Your car is damaged", 32);
    engine::addLabel("MoneyCaption", damaged, {0, 0}, {200, 36}, {130, 110}, "Balance", 24);
    repair.PlayerMoney = &engine::addLabel("PlayerMoney", damaged, {1, 0}, {200, 36}, {-130, 110}, "", 24);
    engine::addLabel("PriceCaption", damaged, {0, 0}, {200, 36}, {130, 150}, "Repair", 24);
    repair.RepairPrice = &engine::addLabel("RepairPrice", damaged, {1, 0}, {200, 36}, {-130, 150}, "", 24);
    engine::addButton("Repair", damaged, {0.5f, 1}, {180, 56}, {-100, -50}, "Repair", kWidgetStyle.accent)
        .onClick.push_back(engine::bind(repair, "Repair"));
    engine::Button& back = engine::addButton("Back", damaged, {0.5f, 1}, {180, 56}, {100, -50}, "Back");
    auto& menu = back.object().addComponent<PanelSwitch>();
    menu.Target = &mainMenu;
    // The repair shop's Back hides the main menu as well; the interface brings it back after it.
    back.onClick.push_back(engine::bind(repair, "Back"));
    back.onClick.push_back(engine::bind(menu, "Show"));
    repair.CarDamaged = &damaged;
    repair.MainMenu = &mainMenu;
}

} // namespace garage
