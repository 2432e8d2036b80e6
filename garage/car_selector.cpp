// CarSelector
//   onStart      TotalCar; name and price of the designer's index; own audio source; StartLoad()
//   StartLoad    "CarSelected" and every "{car}CarUnlocked" from the store; UpdateAllValues()
//   onFrame      arrow keys page (CanKeyboardChange); stat sliders ease towards the shown car
//   Previous / Next / BackFunc / SetCarFromList
//                change the browsed index, refresh, then handOver(): at once, or StagedHandOver()
//   BuyFunc      compare with the stored balance (a negative price is refused), then "Money" first and the
//                flag second; AutoBuyCar selects
#include "garage/car_selector.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "garage/detail/ui_helpers.h"
#include "progress/save_keys.h"

namespace garage {

namespace keys = progress::keys;

using detail::playClip;
using detail::setShown;
using detail::setText;

namespace {

std::string withDollars(int amount) {
    return std::to_string(amount) + " $";
}

// value + (target - value) * t with t = 3 * frame time, at most 1: the remaining gap shrinks by e^-3
// per second, so a bar covers about 95 % of a change within a second whatever the frame rate.
void ease(const engine::Ref<engine::Slider>& slider, float target) {
    engine::Slider* s = slider.get();
    if (!s) return;
    const float t = std::min(3.0f * engine::Time::deltaTime(), 1.0f);
    s->setValue(s->value() + (target - s->value()) * t);
}

} // namespace

// ---- Start ----

void CarSelector::onStart() {
    TotalCar = static_cast<int>(car.size());
    if (keepIndexInRoster("designer's CarSelected")) {
        const Cars& shown = car[static_cast<size_t>(CarSelected)];
        setText(CarName, shown.name);
        setText(CarPrice, withDollars(shown.price));
    } else {
        engine::logWarning("GARAGE: " + object().path() + " has no cars in its roster");
    }
    AuSource = getComponent<engine::AudioSource>();
    if (StartMoney != progress::kStartMoney)
        engine::logWarning("GARAGE: " + object().path() + " StartMoney " + std::to_string(StartMoney) +
                           " differs from the start balance the shops and the money code use (" +
                           std::to_string(progress::kStartMoney) + "); a fresh store shows two balances");
    StartLoad();
}

void CarSelector::StartLoad() {
    const engine::SaveStore& store = engine::saveStore();
    CarSelected = store.readInt(keys::kCarSelected, 0);
    keepIndexInRoster("stored CarSelected");
    for (int i = 0; i < TotalCar && i < static_cast<int>(car.size()); ++i)
        car[static_cast<size_t>(i)].Unlocked = keys::readFlag(store, keys::carUnlocked(i));
    UpdateAllValues();
}

// ---- Display ----

void CarSelector::UpdateAllValues() {
    if (keepIndexInRoster("CarSelected")) {
        showOnlySelectedModel();
        const Cars& shown = car[static_cast<size_t>(CarSelected)];
        setText(Locked, shown.Unlocked ? "Unlocked" : "Locked");
        setText(CarPrice, shown.Unlocked ? "" : withDollars(shown.price));
        setShown(Buy, !shown.Unlocked);
        setShown(Select, shown.Unlocked);
        setText(CarName, shown.name);
    }
    Money = engine::saveStore().readInt(keys::kMoney, StartMoney);
    setText(MoneyText, withDollars(Money));
}

void CarSelector::showOnlySelectedModel() {
    for (Cars& c : car) setShown(c.carObj, false);
    setShown(car[static_cast<size_t>(CarSelected)].carObj, true);
}

void CarSelector::onFrame() {
    if (CanKeyboardChange) {
        if (engine::Input::getKeyDown(engine::KeyCode::LeftArrow)) Previous();
        if (engine::Input::getKeyDown(engine::KeyCode::RightArrow)) Next();
    }
    if (!keepIndexInRoster("CarSelected")) return;
    const Cars& shown = car[static_cast<size_t>(CarSelected)];
    ease(CarTorqueUI, shown.Torque);
    ease(CarHpUI, shown.HorsePower);
    ease(CarBrakeUI, shown.BrakeTorque);
}

// ---- Paging ----

void CarSelector::Previous() {
    playSound(ButtonSound);
    if (keepIndexInRoster("CarSelected")) CarSelected = CarSelected == 0 ? TotalCar - 1 : CarSelected - 1;
    UpdateAllValues();
    handOver();
}

void CarSelector::Next() {
    playSound(ButtonSound);
    if (keepIndexInRoster("CarSelected")) {
        ++CarSelected;
        if (CarSelected == TotalCar) CarSelected = 0;
    }
    UpdateAllValues();
    handOver();
}

void CarSelector::SetCarFromList(int i) {
    CarSelected = i;
    keepIndexInRoster("SetCarFromList");
    UpdateAllValues();
    handOver();
}

void CarSelector::BackFunc() {
    playSound(ButtonSound);
    CarSelected = engine::saveStore().readInt(keys::kCarSelected, 0);
    if (keepIndexInRoster("stored CarSelected")) showOnlySelectedModel();
    UpdateAllValues();
    handOver();
}

// ---- Buying and selecting ----

void CarSelector::BuyFunc() {
    if (!keepIndexInRoster("CarSelected")) return;
    Cars& shown = car[static_cast<size_t>(CarSelected)];
    engine::SaveStore& store = engine::saveStore();
    // The balance afresh, not the one of the last refresh: a repair, a shop purchase or the money code
    // since then changed "Money", and writing the stale balance minus the price would undo that.
    Money = store.readInt(keys::kMoney, StartMoney);
    switch (progress::checkPrice(Money, shown.price)) {
    case progress::PriceCheck::Negative:
        engine::logWarning("GARAGE: car " + std::to_string(CarSelected) + " (" + shown.name + ") has the price " +
                           std::to_string(shown.price) + "; a negative price is not paid and the car stays locked");
        return;
    case progress::PriceCheck::TooExpensive:
        setShown(NotMoney, true);
        playSound(NotMoneySound);
        UpdateAllValues();
        return;
    case progress::PriceCheck::Affordable:
        break;
    }
    // The balance goes to the store before the flag: a crash between the two loses a car, never money.
    Money -= shown.price;
    store.writeInt(keys::kMoney, Money);
    shown.Unlocked = true;
    keys::writeFlag(store, keys::carUnlocked(CarSelected));
    setShown(Buy, false);
    setShown(Select, true);
    if (AutoBuyCar) SelectFunc();
    playSound(BuySound); // replaces the button sound of the automatic selection
    UpdateAllValues();
}

void CarSelector::SelectFunc() {
    playSound(ButtonSound);
    if (!keepIndexInRoster("CarSelected")) return;
    engine::saveStore().writeInt(keys::kCarSelected, CarSelected);
    showOnlySelectedModel();
    UpdateAllValues();
}

void CarSelector::NotMoneyBack() {
    playSound(ButtonSound);
}
void CarSelector::genBut() {
    playSound(ButtonSound);
}

// ---- Hand-over to the shops ----

void CarSelector::handOverTo(engine::Ref<engine::Component>& shop, const char* slot) {
    engine::Component* target = shop.get();
    if (!target) return;
    if (!target->invoke("SetCarSelected", CarSelected)) {
        // Clear the slot so a wrongly wired shop is reported once, not on every page step.
        engine::logError(std::string("GARAGE: ") + slot + " (" + std::string(target->typeName()) +
                         ") has no operation SetCarSelected(int); slot cleared");
        shop = nullptr;
    }
}

void CarSelector::handOver() {
    if (car.empty()) return; // no car to hand over
    if (LatencyTime != 0) {
        // A page step during a running hand-over starts another one; the earlier one finishes its
        // steps, each with the index browsed at that moment.
        startRoutine(StagedHandOver());
        return;
    }
    handOverTo(DetailsScript, "DetailsScript");
    handOverTo(ColorScript, "ColorScript");
    handOverTo(BodyScript, "BodyScript");
    handOverTo(PerformanceScript, "PerformanceScript");
    handOverTo(DecalsSystemScript, "DecalsSystemScript");
}

engine::Routine CarSelector::StagedHandOver() {
    // Each step waits for its own mark after the page step (0.5, 1.0, 1.5 s ...), so a step resumed a
    // frame late does not push the later ones back as well.
    const float start = engine::Time::time();
    int step = 0;
    auto nextMark = [&] {
        return engine::seconds(start + LatencyTime * static_cast<float>(++step) - engine::Time::time());
    };
    co_await nextMark();
    handOverTo(DetailsScript, "DetailsScript");
    co_await nextMark();
    handOverTo(ColorScript, "ColorScript");
    co_await nextMark();
    handOverTo(BodyScript, "BodyScript");
    co_await nextMark();
    handOverTo(PerformanceScript, "PerformanceScript");
    // The livery painter paints on the shown car too; left out, it would keep painting the previous
    // car whenever the hand-over is staged.
    co_await nextMark();
    handOverTo(DecalsSystemScript, "DecalsSystemScript");
}

// ---- Helpers ----

void CarSelector::playSound(const std::shared_ptr<engine::AudioClip>& clip) {
    playClip(AuSource, clip);
}

bool CarSelector::keepIndexInRoster(const char* where) {
    const int count = static_cast<int>(car.size());
    if (count == 0) return false;
    if (CarSelected >= 0 && CarSelected < count) return true;
    engine::logWarning(std::string("GARAGE: ") + where + " " + std::to_string(CarSelected) +
                       " is outside the roster of " + std::to_string(count) + " cars; showing car 0");
    CarSelected = 0;
    return true;
}

// ---- Reflection ----

void CarSelector::operations(engine::OperationVisitor& o) {
    o("Previous", &CarSelector::Previous);
    o("Next", &CarSelector::Next);
    o("BuyFunc", &CarSelector::BuyFunc);
    o("SelectFunc", &CarSelector::SelectFunc);
    o("BackFunc", &CarSelector::BackFunc);
    o("SetCarFromList", &CarSelector::SetCarFromList);
    o("NotMoneyBack", &CarSelector::NotMoneyBack);
    o("genBut", &CarSelector::genBut);
    o("UpdateAllValues", &CarSelector::UpdateAllValues);
    o("StartLoad", &CarSelector::StartLoad);
}

} // namespace garage
