// garage/car_selector.h — the garage's car roster: paging, buying, selecting, and the hand-over of the
// shown car index to the shops.
//
// Two car indices exist. The browsed one is `CarSelected`, in memory: paging changes it and hands it to
// every shop that is set. The committed one lives only in the SaveStore under "CarSelected": Select
// writes it (and a purchase, with AutoBuyCar), Back returns to it, the driving scene spawns it.
//
// Start-up order: the shops take `CarSelected` when they start, so a scene builder adds CarSelector to
// the garage object before them (components start in creation order).
//
// The shops are held as component references and reached through their operation "SetCarSelected"
// (int): any component that offers it can stand in a slot, and a slot left empty is skipped.
//
// Indices out of the roster (a stored "CarSelected" from a longer roster, SetCarFromList(9), a console
// `set`) fall back to car 0 with one "GARAGE: ..." line instead of reading past the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "progress/money.h"

namespace garage {

class CarSelector final : public engine::Component {
    ENGINE_COMPONENT(CarSelector)

    // One car of the roster; its position in CarSelector::car is the car index.
    struct Cars {
        ENGINE_RECORD(Cars)
        ENGINE_FIELD(std::string, name);         // shown in the name label
        ENGINE_FIELD(engine::ObjectRef, carObj); // the car's garage model; one model is visible at a time
        ENGINE_FIELD(int, price) = 0;
        ENGINE_FIELD(bool, Unlocked) = false; // owned; loaded at start, set on purchase
        ENGINE_FIELD(float, Torque) = 0;      // stats shown on the sliders; the performance shop overwrites them
        ENGINE_FIELD(float, HorsePower) = 0;
        ENGINE_FIELD(float, BrakeTorque) = 0;
    };

    ENGINE_FIELD(std::vector<Cars>, car);
    ENGINE_FIELD(bool, CanKeyboardChange) = false;   // left and right arrow keys page the roster
    ENGINE_FIELD(engine::Ref<engine::Text>, Locked); // "Locked" or "Unlocked"
    ENGINE_FIELD(engine::Ref<engine::Text>, CarName);
    ENGINE_FIELD(engine::Ref<engine::Text>, CarPrice); // "25000 $", empty for an owned car
    ENGINE_FIELD(engine::ObjectRef, Buy);              // shown for a car not owned
    ENGINE_FIELD(engine::ObjectRef, Select);           // shown for an owned car
    ENGINE_FIELD(engine::ObjectRef, NotMoney);         // the not-enough-money panel; its own wiring closes it
    ENGINE_FIELD(engine::Ref<engine::Slider>, CarTorqueUI);
    ENGINE_FIELD(engine::Ref<engine::Slider>, CarHpUI);
    ENGINE_FIELD(engine::Ref<engine::Slider>, CarBrakeUI);
    ENGINE_FIELD(int, CarSelected) = 0;    // browsed car index
    ENGINE_FIELD(int, TotalCar) = 0;       // set at start
    // Balance shown when the store holds none. Every other reader of "Money" starts from
    // progress::kStartMoney; a different value here makes the garage disagree with them (logged at start).
    ENGINE_FIELD(int, StartMoney) = progress::kStartMoney;
    ENGINE_FIELD(int, Money) = 5000;       // balance read at the last refresh (and by BuyFunc before it compares)
    ENGINE_FIELD(engine::Ref<engine::Text>, MoneyText);       // "50000 $"
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, AuSource); // taken at start from the own object
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, ButtonSound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, BuySound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, NotMoneySound);
    // Shops handed the browsed index through their SetCarSelected(int); each may be empty.
    ENGINE_FIELD(engine::Ref<engine::Component>, ColorScript);        // paint shop
    ENGINE_FIELD(engine::Ref<engine::Component>, BodyScript);         // body-kit shop
    ENGINE_FIELD(engine::Ref<engine::Component>, PerformanceScript);  // performance shop
    ENGINE_FIELD(engine::Ref<engine::Component>, DetailsScript);      // stance tuning
    ENGINE_FIELD(engine::Ref<engine::Component>, DecalsSystemScript); // livery painter
    ENGINE_FIELD(bool, AutoBuyCar) = true;                            // a purchase also selects the car
    // Seconds. 0: hand the index to the shops at once. Above 0: one shop per LatencyTime after the page
    // step (stance at 1x, paint 2x, body kit 3x, performance 4x, livery painter 5x), each getting the
    // index browsed at its own step; a new page step starts another such hand-over beside it.
    ENGINE_FIELD(float, LatencyTime) = 0;

    void Previous();
    void Next();
    void BuyFunc();
    void SelectFunc();
    void BackFunc();
    void SetCarFromList(int i); // browse car i directly; no sound
    void NotMoneyBack();        // button sound only
    void genBut();              // button sound only
    void UpdateAllValues();     // display refresh
    void StartLoad();           // CarSelected and ownership from the store, then refresh

    void onStart() override;
    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;

private:
    void playSound(const std::shared_ptr<engine::AudioClip>& clip);
    // Puts CarSelected back on car 0 with one log line when it lies outside the roster; false when the
    // roster is empty.
    bool keepIndexInRoster(const char* where);
    void showOnlySelectedModel();
    void handOver();
    void handOverTo(engine::Ref<engine::Component>& shop, const char* slot);
    engine::Routine StagedHandOver();
};

} // namespace garage
