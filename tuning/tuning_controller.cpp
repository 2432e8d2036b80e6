// TuningController
//   onStart           selector and audio source of the own object; its CarSelected; Load(); ShowParts()
//   SetCarSelected    another car: browsing cleared, Load()
//   Load              per category: ownership flags by CarName, fitted index by car index; ShowParts()
//   ShowParts         per category: hide every entry, show the browsed one; UpdateAllValues()
//   UpdateAllValues   balance, category picture, then Locked / price / Buy or Fit of the current category
//   BuyPart           fresh balance; refuse (panel, sound) or pay: "Money" first, the flag second; fit
//   SelectTuningPart  fit sound in rotation; the current category's fitted index; refresh
//   Back              Load() and ShowParts(): every category back on its fitted part
#include "tuning/tuning_controller.h"

#include "engine/save/save_store.h"
#include "progress/car_identity.h"
#include "progress/money.h"
#include "progress/save_keys.h"
#include "tuning/detail/shop_ui.h"

namespace tuning {

namespace keys = progress::keys;

using detail::holds;
using detail::setShown;
using detail::setText;
using detail::withDollars;

namespace {

constexpr const char* kCategoryNames[TuningController::kCategoryCount] = {
    "front bumper", "rear bumper", "side skirt", "hood", "roof", "spoiler", "wheels"};

keys::BodyKit keyCategory(int category) {
    return static_cast<keys::BodyKit>(category);
}

void setEntryShown(const TuningController::FrontBumperParts& p, bool shown) {
    setShown(p.FrontBumper, shown);
}
void setEntryShown(const TuningController::RearBumperParts& p, bool shown) {
    setShown(p.RearBumper, shown);
}
void setEntryShown(const TuningController::SideSkirtParts& p, bool shown) {
    setShown(p.SideSkirt, shown);
}
void setEntryShown(const TuningController::HoodsParts& p, bool shown) {
    setShown(p.Hood, shown);
}
void setEntryShown(const TuningController::RoofsParts& p, bool shown) {
    setShown(p.Roof, shown);
}
void setEntryShown(const TuningController::SpoilersParts& p, bool shown) {
    setShown(p.Spoiler, shown);
}
void setEntryShown(const TuningController::WheelsParts& p, bool shown) {
    for (const engine::ObjectRef* wheel : {&p.WheelFR, &p.WheelRR, &p.WheelFL, &p.WheelRL}) setShown(*wheel, shown);
}

// Runs fn on the part list of `category` (0..6); the lists differ in type, so fn is generic.
template <class Fn> decltype(auto) withList(TuningController::TuningCars& car, int category, Fn&& fn) {
    switch (category) {
    case 0:
        return fn(car.FrontBumpers);
    case 1:
        return fn(car.RearBumpers);
    case 2:
        return fn(car.SideSkirts);
    case 3:
        return fn(car.Hoods);
    case 4:
        return fn(car.Roofs);
    case 5:
        return fn(car.spoilers);
    default:
        return fn(car.Wheels);
    }
}

size_t listSize(TuningController::TuningCars& car, int category) {
    return withList(car, category, [](auto& list) { return list.size(); });
}

// The browsed entry's price and whether it counts as owned (part 0 always does).
struct EntryState {
    int price = 0;
    bool owned = true;
};
EntryState entryState(TuningController::TuningCars& car, int category, int index) {
    return withList(car, category, [&](auto& list) {
        const auto& entry = list[static_cast<size_t>(index)];
        return EntryState{entry.Price, index == 0 || entry.unlocked};
    });
}

} // namespace

// ---- Start and car changes ----

void TuningController::onStart() {
    CarSelectorScript = getComponent<garage::CarSelector>();
    if (garage::CarSelector* selector = CarSelectorScript.get())
        TuningCarSelected = selector->CarSelected;
    else
        engine::logWarning("TUNING: " + object().path() + " has no CarSelector; the body-kit shop stays on car " +
                           std::to_string(TuningCarSelected));
    PreviousTuningCarSelected = TuningCarSelected;
    AuSource = getComponent<engine::AudioSource>();
    std::vector<std::string> names;
    for (const TuningCars& c : TuningCar) names.push_back(c.CarName);
    for (const std::string& problem : progress::CarRoster(std::move(names)).problems())
        engine::logWarning("TUNING: body-kit list of " + object().path() + ": " + problem);
    Load();
    ShowParts();
}

void TuningController::SetCarSelected(int index) {
    TuningCarSelected = index;
    for (int c = 0; c < kCategoryCount; ++c) browsed(c) = 0;
    Load();
}

// ---- Load, show, refresh ----

void TuningController::Load() {
    TuningCars* car = currentCar();
    if (!car) return;
    const engine::SaveStore& store = engine::saveStore();
    for (int c = 0; c < kCategoryCount; ++c) {
        withList(*car, c, [&](auto& list) {
            for (size_t p = 0; p < list.size(); ++p)
                list[p].unlocked =
                    keys::readFlag(store, keys::partOwned(car->CarName, keyCategory(c), static_cast<int>(p)));
        });
        browsed(c) = store.readInt(keys::partSelected(TuningCarSelected, keyCategory(c)), 0);
        browsedInList(*car, c, "stored");
    }
    ShowParts();
    UpdateAllValues();
}

void TuningController::ShowParts() {
    if (TuningCars* car = currentCar()) {
        for (int c = 0; c < kCategoryCount; ++c) {
            const int shown = browsedInList(*car, c, "browsed");
            withList(*car, c, [&](auto& list) {
                for (const auto& entry : list) setEntryShown(entry, false);
                if (holds(shown, list.size())) setEntryShown(list[static_cast<size_t>(shown)], true);
            });
        }
    }
    UpdateAllValues();
}

void TuningController::UpdateAllValues() {
    Money = progress::readMoney(engine::saveStore());
    setText(MoneyText, withDollars(Money));
    if (!holds(CategorySelected, static_cast<size_t>(pageCount()))) {
        engine::logWarning("TUNING: body-kit category " + std::to_string(CategorySelected) + " of " + object().path() +
                           " is outside its " + std::to_string(pageCount()) + " categories; showing category 0");
        CategorySelected = 0;
    }
    if (holds(CategorySelected, CategoryImage.size()))
        detail::setPicture(CategoryImageUI, CategoryImage[static_cast<size_t>(CategorySelected)]);
    // A picture beyond the seven categories has no parts: the labels stay as they were.
    if (CategorySelected >= kCategoryCount) return;
    TuningCars* car = currentCar();
    if (!car || listSize(*car, CategorySelected) == 0) return;
    const EntryState part = entryState(*car, CategorySelected, browsedInList(*car, CategorySelected, "browsed"));
    setText(Locked, part.owned ? "Unlocked" : "Locked");
    setText(PartPrice, part.owned ? "" : withDollars(part.price));
    setShown(Buy, !part.owned);
    setShown(Fit, part.owned);
}

// ---- Paging ----

void TuningController::NextTuningCategory() {
    playSound(ButtonSound);
    CategorySelected = detail::nextIndex(CategorySelected, pageCount());
    UpdateAllValues();
}

void TuningController::PreviousTuningCategory() {
    playSound(ButtonSound);
    CategorySelected = detail::previousIndex(CategorySelected, pageCount());
    UpdateAllValues();
}

void TuningController::NextTuningPart() {
    playSound(ButtonSound);
    if (TuningCars* car = currentCar(); car && holds(CategorySelected, kCategoryCount)) {
        const int count = static_cast<int>(listSize(*car, CategorySelected));
        browsed(CategorySelected) = detail::nextIndex(browsedInList(*car, CategorySelected, "browsed"), count);
    }
    ShowParts();
}

void TuningController::PreviousTuningPart() {
    playSound(ButtonSound);
    if (TuningCars* car = currentCar(); car && holds(CategorySelected, kCategoryCount)) {
        const int count = static_cast<int>(listSize(*car, CategorySelected));
        browsed(CategorySelected) = detail::previousIndex(browsedInList(*car, CategorySelected, "browsed"), count);
    }
    ShowParts();
}

// ---- Buying and fitting ----

void TuningController::BuyPart() {
    TuningCars* car = currentCar();
    if (!car || !holds(CategorySelected, kCategoryCount) || listSize(*car, CategorySelected) == 0) return;
    const int category = CategorySelected;
    const int index = browsedInList(*car, category, "browsed");
    const EntryState part = entryState(*car, category, index);
    engine::SaveStore& store = engine::saveStore();
    // The balance afresh: a car bought or a repair paid since the last refresh changed "Money", and
    // writing the old balance minus the price would undo that.
    Money = progress::readMoney(store);
    if (part.owned) {
        // Only a console call gets here (the panel offers Buy for parts not owned): charging again would
        // take money for nothing.
        engine::logWarning("TUNING: " + car->CarName + " " + kCategoryNames[category] + " " + std::to_string(index) +
                           " is already owned; nothing charged");
        UpdateAllValues();
        return;
    }
    switch (progress::checkPrice(Money, part.price)) {
    case progress::PriceCheck::Negative:
        engine::logWarning("TUNING: " + car->CarName + " " + kCategoryNames[category] + " " + std::to_string(index) +
                           " has the price " + std::to_string(part.price) +
                           "; a negative price is not paid and the part stays locked");
        return;
    case progress::PriceCheck::TooExpensive:
        setShown(NotMoney, true);
        playSound(NotMoneySound);
        UpdateAllValues();
        return;
    case progress::PriceCheck::Affordable:
        break;
    }
    // The balance goes to the store before the flag: a crash between the two loses a part, never money.
    Money -= part.price;
    store.writeInt(keys::kMoney, Money);
    withList(*car, category, [&](auto& list) { list[static_cast<size_t>(index)].unlocked = true; });
    keys::writeFlag(store, keys::partOwned(car->CarName, keyCategory(category), index));
    setShown(Buy, false);
    setShown(Fit, true);
    playSound(BuySound);
    UpdateAllValues();
    if (AutoInstallParts) SelectTuningPart(); // its fit sound replaces the purchase sound
}

void TuningController::SelectTuningPart() {
    TuningCars* car = currentCar();
    if (!car || !holds(CategorySelected, kCategoryCount) || listSize(*car, CategorySelected) == 0) return;
    const int category = CategorySelected;
    const int index = browsedInList(*car, category, "browsed");
    if (!entryState(*car, category, index).owned) {
        // The panel offers Fit only for owned parts; a console call must not fit one for free.
        engine::logWarning("TUNING: " + car->CarName + " " + kCategoryNames[category] + " " + std::to_string(index) +
                           " is not owned; not fitted");
        return;
    }
    detail::playInRotation(AuSource, FitSound, FSTP);
    engine::saveStore().writeInt(keys::partSelected(TuningCarSelected, keyCategory(category)), index);
    UpdateAllValues();
}

void TuningController::Back() {
    playSound(ButtonSound);
    Load();
    ShowParts();
}

void TuningController::NotMoneyBack() {
    playSound(ButtonSound);
}

// ---- Helpers ----

int& TuningController::browsed(int category) {
    switch (category) {
    case 0:
        return FrontBumperSelected;
    case 1:
        return RearBumperSelected;
    case 2:
        return SideSkirtSelected;
    case 3:
        return HoodSelected;
    case 4:
        return RoofSelected;
    case 5:
        return SpoilerSelected;
    default:
        return WheelSelected;
    }
}

int TuningController::browsedInList(TuningCars& car, int category, const char* why) {
    int& index = browsed(category);
    const size_t count = listSize(car, category);
    if (count == 0 || holds(index, count)) return index;
    engine::logWarning(std::string("TUNING: ") + why + " " + kCategoryNames[category] + " " + std::to_string(index) +
                       " of " + car.CarName + " is outside its " + std::to_string(count) +
                       " parts; showing the stock part");
    index = 0;
    return index;
}

TuningController::TuningCars* TuningController::currentCar() {
    if (TuningCar.empty()) {
        if (!m_reportedEmpty) engine::logWarning("TUNING: " + object().path() + " has no cars in its body-kit list");
        m_reportedEmpty = true;
        return nullptr;
    }
    if (!holds(TuningCarSelected, TuningCar.size())) {
        engine::logWarning("TUNING: body-kit car " + std::to_string(TuningCarSelected) + " is outside the list of " +
                           std::to_string(TuningCar.size()) + " cars; showing car 0");
        TuningCarSelected = 0;
    }
    return &TuningCar[static_cast<size_t>(TuningCarSelected)];
}

int TuningController::pageCount() const {
    return CategoryImage.empty() ? kCategoryCount : static_cast<int>(CategoryImage.size());
}

void TuningController::playSound(const std::shared_ptr<engine::AudioClip>& clip) {
    detail::playClip(AuSource, clip);
}

// ---- Reflection ----

void TuningController::operations(engine::OperationVisitor& o) {
    o("SetCarSelected", &TuningController::SetCarSelected);
    o("NextTuningCategory", &TuningController::NextTuningCategory);
    o("PreviousTuningCategory", &TuningController::PreviousTuningCategory);
    o("NextTuningPart", &TuningController::NextTuningPart);
    o("PreviousTuningPart", &TuningController::PreviousTuningPart);
    o("BuyPart", &TuningController::BuyPart);
    o("SelectTuningPart", &TuningController::SelectTuningPart);
    o("Back", &TuningController::Back);
    o("NotMoneyBack", &TuningController::NotMoneyBack);
    o("Load", &TuningController::Load);
    o("ShowParts", &TuningController::ShowParts);
    o("UpdateAllValues", &TuningController::UpdateAllValues);
}

} // namespace tuning
