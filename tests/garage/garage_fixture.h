// A fresh engine per test: in-memory store, scripted input feeding the frame, captured log lines, and
// a hand-built garage object (selector, repair shop, audio source, labels, buttons, sliders).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "garage/car_repair_system.h"
#include "garage/car_selector.h"
#include "tests/support/engine_fixture.h"

namespace garagetest {

// Stands in for a shop: records every car index it is handed, with the game time and a global order.
class ShopDouble final : public engine::Component {
    ENGINE_COMPONENT(ShopDouble)
    struct Received {
        int index;
        float time;
        int order;
    };
    std::string label;
    std::vector<Received> received;
    // Shared by all doubles, so calls to different shops can be put in order even when they fall
    // in the same frame and carry the same time.
    static inline int counter = 0;

    void SetCarSelected(int index) { received.push_back({index, engine::Time::time(), counter++}); }
    // Publishes the method under its name, so a caller can reach it by that name without knowing
    // this type.
    void operations(engine::OperationVisitor& o) override { o("SetCarSelected", &ShopDouble::SetCarSelected); }
};

struct CarSpec {
    const char* name;
    int price;
    float torque, horsePower, brakeTorque;
};

// Every figure differs from car to car, so a value shown in a label or slider also tells which car
// it came from.
inline const std::vector<CarSpec> kThreeCars = {
    {"Alpha", 20000, 300, 180, 1500},
    {"Bravo", 40000, 420, 260, 1800},
    {"Charlie", 60000, 560, 390, 2400},
};

class GarageTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and outlives a test; without the reset, the first call of the next
        // test would not get order 0.
        ShopDouble::counter = 0;
    }

    static engine::SaveStore& store() { return engine::saveStore(); }
    // Asks only whether the key exists, so a stored 0 or empty string still counts as stored.
    static bool stored(std::string_view key) { return store().peek(key).has_value(); }

    static std::shared_ptr<engine::AudioClip> clip(const char* name) {
        return engine::AudioClip::create(name, 1, 8000, std::vector<float>(800, 0.0f)); // 0.1 s of silence
    }
    template <class T> static T& widget(const char* name, engine::SceneObject* parent) {
        return engine::SceneObject::create(name, parent).addComponent<T>();
    }

    // The garage object as a scene builder makes it: the selector first, so it starts first. Call
    // frames(1) to start it.
    void buildGarage(const std::vector<CarSpec>& cars = kThreeCars, bool withShops = false) {
        garage = &engine::SceneObject::create("Garage");
        // The member named garage does not get in the way here: before ::, only namespaces and
        // types are looked up.
        selector = &garage->addComponent<garage::CarSelector>();
        source = &garage->addComponent<engine::AudioSource>();
        engine::SceneObject& ui = engine::SceneObject::create("Canvas");
        ui.addComponent<engine::Canvas>();
        engine::SceneObject& models = engine::SceneObject::create("Cars");
        // Models are added in list order, so index i in the selector matches entry i of the list
        // passed in.
        for (const CarSpec& entry : cars) {
            garage::CarSelector::Cars c;
            c.name = entry.name;
            c.price = entry.price;
            c.Torque = entry.torque;
            c.HorsePower = entry.horsePower;
            c.BrakeTorque = entry.brakeTorque;
            c.carObj = &engine::SceneObject::create(entry.name, &models);
            selector->car.push_back(c);
        }
        selector->Locked = &widget<engine::Text>("Locked", &ui);
        selector->CarName = &widget<engine::Text>("CarName", &ui);
        selector->CarPrice = &widget<engine::Text>("CarPrice", &ui);
        selector->MoneyText = &widget<engine::Text>("Money", &ui);
        selector->Buy = &engine::SceneObject::create("Buy", &ui);
        selector->Select = &engine::SceneObject::create("Select", &ui);
        selector->NotMoney = &engine::SceneObject::create("NotMoney", &ui);
        selector->NotMoney->setActive(false);
        // The array holds the addresses of the selector's three pointers, so the loop can fill
        // them in. All three objects are named "Stat"; tell them apart through the selector's
        // fields, not by name.
        for (auto* slot : {&selector->CarTorqueUI, &selector->CarHpUI, &selector->CarBrakeUI}) {
            engine::Slider& s = widget<engine::Slider>("Stat", &ui);
            // Wide enough for every stat in kThreeCars, the largest being 2400.
            s.setRange(0, 5000);
            *slot = &s;
        }
        selector->ButtonSound = buttonSound;
        selector->BuySound = buySound;
        selector->NotMoneySound = notMoneySound;
        if (withShops) {
            // Each on its own object, so the test sees which slot was served.
            auto shop = [](const char* label) {
                ShopDouble& d = engine::SceneObject::create(label).addComponent<ShopDouble>();
                d.label = label;
                return &d;
            };
            details = shop("Details");
            color = shop("Color");
            body = shop("Body");
            performance = shop("Performance");
            decals = shop("Decals");
            selector->DetailsScript = details;
            selector->ColorScript = color;
            selector->BodyScript = body;
            selector->PerformanceScript = performance;
            selector->DecalsSystemScript = decals;
        }
    }

    // Joins the names of the active models in list order, as in "Alpha,Charlie"; empty when none
    // is active. More than one name means an old model was not hidden.
    std::string shownModels() const {
        std::string shown;
        for (const auto& c : selector->car)
            if (c.carObj->active()) shown += (shown.empty() ? "" : ",") + c.name;
        return shown;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int warningsWith(std::string_view part) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    // Null while the source is silent. The selector holds the same clip objects as the fixture, so
    // compare the result with buttonSound.get() and the like. Call buildGarage() first, since
    // source is null until then.
    const engine::AudioClip* playing() const { return source->isPlaying() ? source->clip.get() : nullptr; }

    std::shared_ptr<engine::AudioClip> buttonSound = clip("button");
    std::shared_ptr<engine::AudioClip> buySound = clip("buy");
    std::shared_ptr<engine::AudioClip> notMoneySound = clip("notmoney");
    // buildGarage() gives the selector the three clips above, but not this one.
    std::shared_ptr<engine::AudioClip> repairSound = clip("repair");

    // These point at objects created through the engine; the fixture does not delete them. They
    // are null until buildGarage() runs.
    engine::SceneObject* garage = nullptr;
    garage::CarSelector* selector = nullptr;
    engine::AudioSource* source = nullptr;
    // Stay null unless buildGarage() is called with withShops set to true.
    ShopDouble *details = nullptr, *color = nullptr, *body = nullptr, *performance = nullptr, *decals = nullptr;
};

} // namespace garagetest
