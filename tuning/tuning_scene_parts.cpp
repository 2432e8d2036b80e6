/*
 * Assembles the garage's three tuning shops and the user interface that drives them. addShops
 * comes first: it puts the shop components on the selector's object, fills them from the ShopCar
 * list and returns references that the remaining builders take. Each panel builder then creates
 * widgets, stores them in the shop's own fields so the shop can update them, and binds clicks and
 * slider changes to shop operations by name. Main-menu buttons and Back buttons move between menu
 * and panels through PanelSwitch components. Car order, category order and binding order all carry
 * meaning here, so a reordering in one place has to be matched elsewhere.
 */
#include "tuning/tuning_scene_parts.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "garage/panel_switch.h"
#include "tuning/shop_captions.h"
#include "tuning/slider_readout.h"
#include "tuning/stance_limits.h"

namespace tuning {

using engine::kWidgetStyle;
using engine::SceneObject;

namespace {

// Listed in category-number order, the same order as ShopCar::parts with the wheels last; moving a
// name without its category would caption the wrong parts.
const std::vector<std::string> kBodyKitNames = {"Front bumper", "Rear bumper", "Side skirts", "Hood",
                                                "Roof",         "Spoiler",     "Wheels"};
// Same order as ShopCar::stages: 0 engine, 1 turbo, 2 brakes, 3 clutch, 4 nitrous. fillPerformance
// and the stat bar limits in addPerformancePanel use these numbers directly, so all three change
// together.
const std::vector<std::string> kPerformanceNames = {"Engine", "Turbo", "Brakes", "Clutch", "Nitrous"};

// ---- Shared panel pieces ----

garage::PanelSwitch& panelSwitch(SceneObject& holder, SceneObject& target) {
    // Adds a new switch on each call, since one switch has one Target. A Back button therefore
    // carries two, one for its panel and one for the main menu.
    auto& s = holder.addComponent<garage::PanelSwitch>();
    s.Target = &target;
    return s;
}

// Back: the shop's own steps first, then the panel hides and the main menu returns.
engine::Button& addBackButton(SceneObject& panel, SceneObject& mainMenu, std::vector<engine::Binding> first) {
    // Shares the bottom row with Buy and Fit: 220 wide and centred at +120 it covers 10 to 230,
    // while theirs at -120 covers -230 to -10, leaving a gap of 20.
    engine::Button& back = engine::addButton("Back", panel, {0.5f, 1}, {220, 64}, {120, -70}, "Back");
    // The list was passed by value, so its bindings can be moved out without touching anything the
    // caller holds.
    for (engine::Binding& b : first) back.onClick.push_back(std::move(b));
    back.onClick.push_back(engine::bind(panelSwitch(back.object(), panel), "Hide"));
    back.onClick.push_back(engine::bind(panelSwitch(back.object(), mainMenu), "Show"));
    return back;
}

// Title top centre and the balance top right, where the main menu has the car's name and balance.
engine::Text& addHeader(SceneObject& panel, const std::string& title) {
    engine::addLabel("Title", panel, {0.5f, 0}, {600, 60}, {0, 60}, title, 44);
    // Created empty; the caller stores the returned label in its shop's MoneyText, and the shop
    // writes the balance there.
    engine::Text& money = engine::addLabel("Money", panel, {1, 0}, {260, 44}, {-150, 40}, "", 32);
    money.alignment = engine::TextAlignment::Right;
    return money;
}

// The size is a box to fit into: with preserveAspect set, a picture that is not square keeps its
// proportions inside it.
engine::Image& addPicture(const char* name, SceneObject& parent, engine::Vector2 size, engine::Vector2 position) {
    auto& image = engine::addPlaced(name, parent, {0.5f, 0}, size, position).addComponent<engine::Image>();
    image.preserveAspect = true;
    return image;
}

// Buy and Fit share a place: the shop shows exactly one of them.
void addBuyAndFit(SceneObject& panel, engine::Component& shop, const char* buyOp, const char* fitOp,
                  engine::ObjectRef& buy, engine::ObjectRef& fit) {
    // The operations are named by string and bound through the Component base, which lets one
    // helper serve both selling shops. A renamed shop operation must be renamed in the callers'
    // strings too, as the compiler does not check them.
    engine::Button& b = engine::addButton("Buy", panel, {0.5f, 1}, {220, 64}, {-120, -70}, "Buy", kWidgetStyle.accent);
    b.onClick.push_back(engine::bind(shop, buyOp));
    engine::Button& f = engine::addButton("Fit", panel, {0.5f, 1}, {220, 64}, {-120, -70}, "Fit", kWidgetStyle.accent);
    f.onClick.push_back(engine::bind(shop, fitOp));
    // These are references to the shop's own Buy and Fit fields, so assigning here gives the shop
    // the two objects it switches between.
    buy = &b.object();
    fit = &f.object();
}

// Returned so the caller can set unit, scale and decimals. Several readouts may sit on one parent:
// the performance column holds three, each with its own slider and label.
SliderReadout& addReadout(SceneObject& parent, engine::Slider& slider, engine::Text& label) {
    auto& r = parent.addComponent<SliderReadout>();
    r.Source = &slider;
    r.Label = &label;
    return r;
}

// ---- Filling the shops ----

void fillBodyKit(TuningController& shop, const std::vector<ShopCar>& cars) {
    // Cars are appended in the order given, and that position becomes the car index used in the
    // fitted-part keys, so `cars` must follow the selector's order.
    for (const ShopCar& car : cars) {
        TuningController::TuningCars c;
        c.CarName = car.name;
        // Each record gets only its object and price; `unlocked` keeps its false default until the
        // shop loads ownership from the store. The subscripts 0 to 5 are category numbers, and
        // wheels come separately because one design has four objects.
        for (const ShopPart& p : car.parts[0]) c.FrontBumpers.push_back({p.object, p.price});
        for (const ShopPart& p : car.parts[1]) c.RearBumpers.push_back({p.object, p.price});
        for (const ShopPart& p : car.parts[2]) c.SideSkirts.push_back({p.object, p.price});
        for (const ShopPart& p : car.parts[3]) c.Hoods.push_back({p.object, p.price});
        for (const ShopPart& p : car.parts[4]) c.Roofs.push_back({p.object, p.price});
        for (const ShopPart& p : car.parts[5]) c.spoilers.push_back({p.object, p.price});
        for (const ShopWheels& w : car.wheels) {
            TuningController::WheelsParts design;
            // The source order is front left, front right, rear left, rear right, but WheelsParts
            // declares FR, RR, FL, RL. Assigning by name keeps each object on its own corner,
            // where a braced list in source order would mix them up.
            design.WheelFL = w.objects[0];
            design.WheelFR = w.objects[1];
            design.WheelRL = w.objects[2];
            design.WheelRR = w.objects[3];
            design.Price = w.price;
            c.Wheels.push_back(design);
        }
        shop.TuningCar.push_back(std::move(c));
    }
}

// The shop's counterpart to fillBodyKit: stage prices and values go into one list per category,
// and the car's own torque, power and brake figures are copied beside them as the base without
// stages.
void fillPerformance(PerformanceTuning& shop, const std::vector<ShopCar>& cars) {
    for (const ShopCar& car : cars) {
        PerformanceTuning::Cars c;
        c.CarName = car.name;
        for (const ShopStage& s : car.stages[0]) c.CarEngine.push_back({s.price, s.value});
        for (const ShopStage& s : car.stages[1]) c.CarTurbo.push_back({s.price, s.value});
        for (const ShopStage& s : car.stages[2]) c.CarBrake.push_back({s.price, s.value});
        for (const ShopStage& s : car.stages[3]) c.CarClutch.push_back({s.price, s.value});
        for (const ShopStage& s : car.stages[4]) c.CarN2O.push_back({s.price, s.value});
        c.Torque = car.torque;
        c.HorsePower = car.horsePower;
        c.BrakeTorque = car.brakeTorque;
        shop.car.push_back(std::move(c));
    }
}

// Carries no prices, only the transforms the sliders move and the positions they started from.
void fillStance(DetailsTuning1& shop, const std::vector<ShopCar>& cars) {
    for (const ShopCar& car : cars) {
        DetailsTuning1::Cars c;
        c.name = car.name;
        c.WheelFL = car.stanceWheels[0];
        c.WheelFR = car.stanceWheels[1];
        c.WheelRL = car.stanceWheels[2];
        c.WheelRR = car.stanceWheels[3];
        c.Body = car.body;
        c.Tuning = car.kit;
        // What the model was built with is its stock stance.
        auto at = [](engine::Transform* t) { return t ? t->localPosition() : engine::Vector3{}; };
        // Read while the scene is being built, before any slider has moved the model; taken later,
        // an adjusted position would be recorded as stock. A null transform gives the zero vector
        // instead of being dereferenced.
        c.StockWheelFL = at(car.stanceWheels[0]);
        c.StockWheelFR = at(car.stanceWheels[1]);
        c.StockWheelRL = at(car.stanceWheels[2]);
        c.StockWheelRR = at(car.stanceWheels[3]);
        c.StockBody = at(car.body);
        c.StockTuning = at(car.kit);
        shop.car.push_back(std::move(c));
    }
}

} // namespace

// ---- The shops ----

Shops addShops(garage::CarSelector& selector, const std::vector<ShopCar>& cars, const ShopSounds& sounds,
               const ShopPictures& pictures) {
    // The shops live on the garage object rather than on their panels, so hiding a panel does not
    // deactivate the shop behind it.
    SceneObject& garageObject = selector.object();
    // Created after the selector, so they start after its start-up load and take its car index.
    auto& bodyKit = garageObject.addComponent<TuningController>();
    auto& performance = garageObject.addComponent<PerformanceTuning>();
    auto& stance = garageObject.addComponent<DetailsTuning1>();
    fillBodyKit(bodyKit, cars);
    fillPerformance(performance, cars);
    fillStance(stance, cars);

    // The number of pictures also limits paging in the body kit shop: five names would leave only
    // categories 0 to 4 reachable, while an empty list allows all seven.
    bodyKit.CategoryImage = pictures.bodyKit;
    performance.CategoryImage = pictures.performance;
    // The clips are shared between the shops, not duplicated. Stance receives the button sound
    // alone, as it has nothing to buy or fit.
    bodyKit.ButtonSound = performance.ButtonSound = stance.ButtonSound = sounds.button;
    bodyKit.BuySound = performance.BuySound = sounds.purchase;
    bodyKit.NotMoneySound = performance.NotMoneySound = sounds.refusal;
    bodyKit.FitSound = performance.FitSound = sounds.fits;

    // The link also runs the other way: the selector needs the shops to pass on a change of car,
    // while each shop works on the selector's current one.
    selector.BodyScript = &bodyKit;
    selector.PerformanceScript = &performance;
    selector.DetailsScript = &stance;
    return {bodyKit, performance, stance};
}

// One panel serves both selling shops. Shops holds references, which is why the shops can be
// changed through a const Shops&.
void shareNotMoneyPanel(const Shops& shops, SceneObject& notMoney) {
    shops.bodyKit.NotMoney = &notMoney;
    shops.performance.NotMoney = &notMoney;
}

// ---- Body kit ----

SceneObject& addBodyKitPanel(SceneObject& canvas, TuningController& shop, SceneObject& mainMenu) {
    SceneObject& panel = engine::addStretched("BodyKitPanel", canvas);
    // Starts hidden; the main-menu button made by addShopButtons shows it.
    panel.setActive(false);
    shop.MoneyText = &addHeader(panel, "Body kit");

    // The 104 wide picture sits between two 64 wide buttons at -110 and 110, which leaves 110 - 52
    // - 32 = 26 free on either side.
    shop.CategoryImageUI = &addPicture("CategoryImage", panel, {104, 104}, {0, 150});
    engine::addButton("PreviousCategory", panel, {0.5f, 0}, {64, 64}, {-110, 150}, "<")
        .onClick.push_back(engine::bind(shop, "PreviousTuningCategory"));
    engine::addButton("NextCategory", panel, {0.5f, 0}, {64, 64}, {110, 150}, ">")
        .onClick.push_back(engine::bind(shop, "NextTuningCategory"));
    engine::Text& caption = engine::addLabel("Caption", panel, {0.5f, 0}, {420, 40}, {0, 225}, "", 28);
    // The caption component gets the shop itself, not a category number, so it can follow the
    // category as the player pages.
    auto& captions = panel.addComponent<BodyKitCaption>();
    captions.Shop = &shop;
    captions.Caption = &caption;
    captions.Names = kBodyKitNames;

    // Parts page where the main menu pages cars: the same gesture, one level down.
    engine::addButton("PreviousPart", panel, {0, 0.5f}, {90, 90}, {80, 0}, "<")
        .onClick.push_back(engine::bind(shop, "PreviousTuningPart"));
    engine::addButton("NextPart", panel, {1, 0.5f}, {90, 90}, {-80, 0}, ">")
        .onClick.push_back(engine::bind(shop, "NextTuningPart"));

    // Both labels start empty and are filled by the shop when it refreshes, as are the balance and
    // the picture.
    shop.Locked = &engine::addLabel("Locked", panel, {0.5f, 1}, {300, 36}, {0, -170}, "", 26);
    shop.PartPrice = &engine::addLabel("PartPrice", panel, {0.5f, 1}, {300, 36}, {0, -135}, "", 30);
    addBuyAndFit(panel, shop, "BuyPart", "SelectTuningPart", shop.Buy, shop.Fit);
    // The shop's Back is bound ahead of the panel switches, so the model is back on its fitted
    // parts before the main menu reappears.
    addBackButton(panel, mainMenu, {engine::bind(shop, "Back")});
    return panel;
}

// ---- Performance ----

namespace {

// A stat bar inside a column: caption, bar, value in words.
engine::Slider& addStatBar(SceneObject& column, const char* name, const char* caption, float y, float max,
                           const char* unit) {
    // The three pieces fit side by side in the 440 wide column: caption 20 to 130, bar 135 to 325,
    // value about 330 to 426.
    engine::addLabel(std::string(name) + "Label", column, {0, 0}, {110, 28}, {75, y}, caption, 22).alignment =
        engine::TextAlignment::Left;
    auto& bar = engine::addPlaced(name, column, {0, 0}, {190, 16}, {230, y}).addComponent<engine::Slider>();
    // The slider serves as a display only; the shop sets its value and the player cannot drag it.
    bar.interactable = false;
    bar.setRange(0, max);
    engine::Text& value = engine::addLabel(std::string(name) + "Value", column, {0, 0}, {95, 28}, {378, y}, "", 22);
    value.alignment = engine::TextAlignment::Right;
    // The readout copies the bar's value into the label, so the shop needs to set just the slider.
    addReadout(column, bar, value).Unit = unit;
    return bar;
}

} // namespace

SceneObject& addPerformancePanel(SceneObject& canvas, PerformanceTuning& shop, garage::CarSelector& selector,
                                 SceneObject& mainMenu, const std::vector<ShopCar>& cars) {
    SceneObject& panel = engine::addStretched("PerformancePanel", canvas);
    panel.setActive(false);
    shop.MoneyText = &addHeader(panel, "Performance");

    // A column on the right: the camera turns so the car stands left of it.
    SceneObject& column = engine::addPlaced("Shop", panel, {1, 0.5f}, {440, 430}, {-250, 0});
    column.addComponent<engine::Image>().color = kWidgetStyle.panel;

    // A carousel: the open category large, its neighbours small on either side.
    auto picture = [&](const char* name, float size, float x) -> engine::Image& {
        // Positions count from the column's top left corner, so x = 220 is the middle of its 440
        // width. The neighbours at 100 and 340 lie 120 to either side.
        auto& image = engine::addPlaced(name, column, {0, 0}, {size, size}, {x, 70}).addComponent<engine::Image>();
        image.preserveAspect = true;
        return image;
    };
    shop.PreviuosCategoryImageUI = &picture("PreviousImage", 64, 100);
    shop.CategoryImageUI = &picture("CategoryImage", 104, 220);
    shop.NextCategoryImageUI = &picture("NextImage", 64, 340);
    // Needs both side pictures already stored in the shop. White leaves their colours alone, and
    // the 0.55 alpha fades them behind the open category.
    for (engine::Image* side : {shop.PreviuosCategoryImageUI.get(), shop.NextCategoryImageUI.get()})
        side->color = {1, 1, 1, 0.55f};
    engine::addButton("PreviousCategory", column, {0, 0}, {40, 64}, {30, 70}, "<")
        .onClick.push_back(engine::bind(shop, "PreviousCategory"));
    engine::addButton("NextCategory", column, {0, 0}, {40, 64}, {410, 70}, ">")
        .onClick.push_back(engine::bind(shop, "NextCategory"));
    engine::Text& caption = engine::addLabel("Caption", column, {0, 0}, {300, 36}, {220, 145}, "", 28);
    auto& captions = panel.addComponent<PerformanceCaption>();
    captions.Shop = &shop;
    captions.Caption = &caption;
    captions.Names = kPerformanceNames;

    shop.LevelText = &engine::addLabel("Level", column, {0, 0}, {200, 48}, {220, 200}, "", 34);
    engine::addButton("PreviousLevel", column, {0, 0}, {52, 52}, {80, 200}, "<")
        .onClick.push_back(engine::bind(shop, "PreviousLevel"));
    engine::addButton("NextLevel", column, {0, 0}, {52, 52}, {360, 200}, ">")
        .onClick.push_back(engine::bind(shop, "NextLevel"));

    // Bars long enough for the strongest car with its strongest stages, so a fitted stage always
    // moves the bar.
    float most[3] = {1, 1, 1};
    // The limits start at 1, so an empty car list or cars with zero figures still give each bar a
    // range above zero.
    for (const ShopCar& c : cars) {
        auto strongest = [&](int category) {
            // Starting from 0 means a category without stages adds nothing to the car's base
            // figure.
            float v = 0;
            for (const ShopStage& s : c.stages[static_cast<size_t>(category)]) v = std::max(v, s.value);
            return v;
        };
        // Torque adds the largest single value among turbo, clutch and nitrous to the car's base.
        // A base of 400 with bests of 50, 30 and 80 gives 480, and the factor 1.1 below makes the
        // bar end at 528.
        most[0] = std::max(most[0], c.torque + std::max({strongest(1), strongest(3), strongest(4)}));
        most[1] = std::max(most[1], c.horsePower + strongest(0));
        most[2] = std::max(most[2], c.brakeTorque + strongest(2));
    }
    shop.CarTorqueUI = &addStatBar(column, "Torque", "Torque", 265, most[0] * 1.1f, " Nm");
    shop.CarHpUI = &addStatBar(column, "Power", "Power", 300, most[1] * 1.1f, " hp");
    shop.CarBrakeUI = &addStatBar(column, "Brake", "Brakes", 335, most[2] * 1.1f, " Nm");

    shop.PerformancePrice = &engine::addLabel("Price", column, {0, 0}, {300, 40}, {220, 395}, "", 32);
    addBuyAndFit(panel, shop, "BuyPerformance", "FitPerformance", shop.Buy, shop.Fit);
    // The shop has no Back of its own: what it browsed returns to the fitted stages, as a category
    // change does, so the panel opens next time on what the car carries.
    addBackButton(panel, mainMenu,
                  {engine::bind(selector, "genBut"), engine::bind(shop, "LoadPurchasedTuning"),
                   engine::bind(shop, "Load"), engine::bind(shop, "UpdateAllValues")});
    return panel;
}

// ---- Stance ----

SceneObject& addStancePanel(SceneObject& canvas, DetailsTuning1& shop, SceneObject& mainMenu) {
    SceneObject& panel = engine::addStretched("StancePanel", canvas);
    panel.setActive(false);
    engine::addLabel("Title", panel, {0.5f, 0}, {600, 60}, {0, 60}, "Stance", 44);

    // A column on the left, clear of the car in the middle of the screen.
    SceneObject& column = engine::addPlaced("Sliders", panel, {0, 0.5f}, {440, 400}, {250, 10});
    column.addComponent<engine::Image>().color = kWidgetStyle.panel;
    const StanceLimits& l = kStanceLimits;
    // One slider described as data. `slot` points at the shop's own slider field, so the loop can
    // fill a different field for each row.
    struct Row {
        const char* name;
        const char* caption;
        StanceRange range;
        const char* op;
        engine::Ref<engine::Slider>* slot;
        float scale;
        int decimals;
        const char* unit;
    };
    // Front and rear rows share a range. Offsets and heights are held in metres, hence the scale
    // of 100: a slider value of 0.05 reads as 5.0 cm. Camber is shown unscaled.
    const Row rows[6] = {
        {"FrontCamber", "Front camber", l.camber, "SetFrontCamber", &shop.FrontCamberSlider, 1, 1, "\xC2\xB0"},
        {"RearCamber", "Rear camber", l.camber, "SetBackCamber", &shop.RearCamberSlider, 1, 1, "\xC2\xB0"},
        {"FrontOffset", "Front offset", l.offset, "SetFrontOffSet", &shop.FrontOffSetSlider, 100, 1, " cm"},
        {"RearOffset", "Rear offset", l.offset, "SetBackOffSet", &shop.RearOffSetSlider, 100, 1, " cm"},
        {"FrontHeight", "Ride height", l.height, "SetFrontHeight", &shop.FrontHeighSlider, 100, 1, " cm"},
        {"RearHeight", "Rear height", l.height, "SetBackHeight", &shop.RearHeighSlider, 100, 1, " cm"},
    };
    for (int i = 0; i < 6; ++i) {
        const Row& r = rows[i];
        // Rows are 56 high and 62 apart, leaving 6 between them. The last is centred at 45 + 62 *
        // 5 = 355 and ends at 383, inside the column's 400.
        const float y = 45 + 62.0f * static_cast<float>(i);
        SceneObject& row = engine::addPlaced(r.name, column, {0, 0}, {420, 56}, {220, y});
        engine::addLabel("Label", row, {0, 0}, {200, 24}, {110, 14}, r.caption, 22).alignment =
            engine::TextAlignment::Left;
        engine::Text& value = engine::addLabel("Value", row, {1, 0}, {100, 24}, {-60, 14}, "", 22);
        value.alignment = engine::TextAlignment::Right;
        auto& slider = engine::addPlaced("Slider", row, {0, 0}, {400, 22}, {210, 40}).addComponent<engine::Slider>();
        // The range is set while no operation is bound yet, so setting it cannot reach the shop
        // and move the car.
        slider.setRange(r.range.min, r.range.max);
        // Bound before the shop starts: its first SetUIelementsValues moves the model through them.
        slider.onValueChanged.push_back(engine::bind(shop, r.op));
        *r.slot = &slider;
        SliderReadout& readout = addReadout(row, slider, value);
        readout.Scale = r.scale;
        readout.Decimals = r.decimals;
        readout.Signed = true;
        readout.Unit = r.unit;
    }
    addBackButton(panel, mainMenu, {engine::bind(shop, "Back")});
    // Back is alone at the bottom: centred, not beside a Buy that this panel does not have.
    if (SceneObject* back = panel.find("Back"))
        back->getComponent<engine::UIRect>()->place({0.5f, 1}, {220, 64}, {0, -70});
    return panel;
}

// ---- Main menu ----

void addShopButtons(SceneObject& mainMenu, garage::CarSelector& selector, const Shops& shops, SceneObject& bodyKitPanel,
                    SceneObject& performancePanel, SceneObject& stancePanel) {
    // `refresh` is null for the stance shop, whose panel shows no balance.
    struct Entry {
        const char* name;
        const char* caption;
        SceneObject* panel;
        engine::Component* refresh; // re-reads the balance, which a car bought since may have changed
    };
    const Entry entries[3] = {{"BodyKit", "Body kit", &bodyKitPanel, &shops.bodyKit},
                              {"Performance", "Performance", &performancePanel, &shops.performance},
                              {"Stance", "Stance", &stancePanel, nullptr}};
    // The buttons stack upwards from the bottom edge at y = -202, -136 and -70; 56 high and 66
    // apart, they leave 10 between them.
    for (int i = 0; i < 3; ++i) {
        const Entry& e = entries[i];
        // Bottom right, clear of the roster's paging buttons and of Buy and Back.
        engine::Button& b = engine::addButton(e.name, mainMenu, {1, 1}, {220, 56},
                                              {-150, -202 + 66.0f * static_cast<float>(i)}, e.caption);
        b.onClick.push_back(engine::bind(selector, "genBut"));
        // Runs before the panel is shown, so it opens with the current balance. The operation is
        // looked up by name, so a shop listed with a refresh must offer UpdateAllValues.
        if (e.refresh) b.onClick.push_back(engine::bind(*e.refresh, "UpdateAllValues"));
        // The reverse of the Back button's pair: the panel is shown and the main menu hidden, each
        // through its own switch on this button.
        b.onClick.push_back(engine::bind(panelSwitch(b.object(), *e.panel), "Show"));
        b.onClick.push_back(engine::bind(panelSwitch(b.object(), mainMenu), "Hide"));
    }
}

// ---- Camera ----

ShopCamera& addShopCamera(SceneObject& camera, const Shops& shops, SceneObject& bodyKitPanel) {
    auto& follow = camera.addComponent<ShopCamera>();
    // The camera is given the body kit shop and its panel, so addShops and addBodyKitPanel must
    // both have run before this call.
    follow.BodyKit = &shops.bodyKit;
    follow.BodyKitPanel = &bodyKitPanel;
    return follow;
}

} // namespace tuning
