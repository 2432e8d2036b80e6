// The garage object as a scene builder makes it, by hand: the selector first, then the shop under
// test, then the audio source; one plain object per part, so a test sees what the model shows.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "garage/car_selector.h"
#include "tuning_fixture.h"

namespace tuningtest {

struct ShopCarStats {
    const char* name;
    float torque, horsePower, brakeTorque; // the selector's (and the shops' base) stats
};

inline const std::vector<ShopCarStats> kTwoCars = {{"Alpha", 300, 180, 1500}, {"Bravo", 420, 260, 1800}};

class ShopTest : public TuningTest {
protected:
    static engine::SaveStore& store() { return engine::saveStore(); }
    static bool stored(std::string_view key) { return store().peek(key).has_value(); }

    static std::shared_ptr<engine::AudioClip> clip(const char* name) {
        return engine::AudioClip::create(name, 1, 8000, std::vector<float>(800, 0.0f)); // 0.1 s of silence
    }
    template <class T> static T& widget(const char* name) {
        return engine::SceneObject::create(name, ui).addComponent<T>();
    }

    // The garage object with its selector; call addShop<T>() next, then frames(1) to start both.
    void buildGarage(const std::vector<ShopCarStats>& cars = kTwoCars) {
        ui = &engine::SceneObject::create("Canvas");
        garage = &engine::SceneObject::create("Garage");
        selector = &garage->addComponent<garage::CarSelector>();
        for (const ShopCarStats& car : cars) {
            garage::CarSelector::Cars c;
            c.name = car.name;
            c.carObj = &engine::SceneObject::create(car.name);
            c.Torque = car.torque;
            c.HorsePower = car.horsePower;
            c.BrakeTorque = car.brakeTorque;
            selector->car.push_back(c);
        }
        notMoney = &engine::SceneObject::create("NotMoney", ui);
        notMoney->setActive(false);
        buy = &engine::SceneObject::create("Buy", ui);
        fit = &engine::SceneObject::create("Fit", ui);
    }
    void addSource() { source = &garage->addComponent<engine::AudioSource>(); }

    const engine::AudioClip* playing() const { return source->isPlaying() ? source->clip.get() : nullptr; }
    int linesWith(std::string_view part) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    std::shared_ptr<engine::AudioClip> buttonSound = clip("button");
    std::shared_ptr<engine::AudioClip> buySound = clip("buy");
    std::shared_ptr<engine::AudioClip> notMoneySound = clip("notmoney");
    std::vector<std::shared_ptr<engine::AudioClip>> fitSounds = {clip("fit1"), clip("fit2"), clip("fit3")};

    static inline engine::SceneObject* ui = nullptr;
    engine::SceneObject* garage = nullptr;
    garage::CarSelector* selector = nullptr;
    engine::AudioSource* source = nullptr;
    engine::SceneObject *notMoney = nullptr, *buy = nullptr, *fit = nullptr;
};

} // namespace tuningtest
