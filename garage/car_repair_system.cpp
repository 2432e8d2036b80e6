// CarRepairSystem
//   onStart   selector and audio source of the own object; CarSelected from the selector; names that
//             would share keys reported; Load()
//   onFrame   follow the selector's CarSelected; Load() when it changed
//   Load      "Money" (the start balance when none), "{CarName}_Life" (default 100); below 90 open the
//             damage display
//   Repair    fresh "Money"; refuse a negative price with a log line, too little money with a sound, or
//             pay: "Money" first, the restored condition second
#include "garage/car_repair_system.h"

#include "engine/core/assert.h"
#include "engine/save/save_store.h"
#include "garage/car_selector.h"
#include "garage/detail/ui_helpers.h"
#include "progress/money.h"
#include "progress/save_keys.h"

namespace garage {

namespace keys = progress::keys;

using detail::playClip;
using detail::setShown;
using detail::setText;

void CarRepairSystem::onStart() {
    CarSelectorScript = getComponent<CarSelector>();
    if (CarSelector* selector = CarSelectorScript.get()) {
        CarSelected = selector->CarSelected;
    } else {
        engine::logWarning("GARAGE: " + object().path() + " has no CarSelector; the repair shop stays on car " +
                           std::to_string(CarSelected));
    }
    PreviousCarSelected = CarSelected;
    AuSource = getComponent<engine::AudioSource>();
    std::vector<std::string> names;
    for (const Cars& c : Car) names.push_back(c.CarName);
    for (const std::string& problem : progress::CarRoster(std::move(names)).problems())
        engine::logWarning("GARAGE: repair list of " + object().path() + ": " + problem);
    Load();
}

void CarRepairSystem::onFrame() {
    if (CarSelector* selector = CarSelectorScript.get()) CarSelected = selector->CarSelected;
    if (CarSelected != PreviousCarSelected) {
        PreviousCarSelected = CarSelected;
        Load();
    }
}

void CarRepairSystem::Load() {
    const engine::SaveStore& store = engine::saveStore();
    Money = progress::readMoney(store);
    setText(PlayerMoney, std::to_string(Money));
    Cars* c = current();
    if (!c) return;
    c->CarLife = store.readFloat(keys::life(identityOf(*c)), keys::kLifeIntact);
    if (c->CarLife < 90) {
        setShown(CarDamaged, true);
        setShown(c->Damage, true);
        setShown(MainMenu, false);
        if (c->CarLife > 50)
            DamageLevel = 0;
        else if (c->CarLife > 25)
            DamageLevel = 1;
        else if (c->CarLife >= 0)
            DamageLevel = 2;
    }
    const int* price = priceOf(*c);
    setText(RepairPrice, price ? std::to_string(*price) : "");
}

void CarRepairSystem::Repair() {
    engine::SaveStore& store = engine::saveStore();
    Money = progress::readMoney(store);
    setText(PlayerMoney, std::to_string(Money));
    Cars* c = current();
    if (!c) return;
    const int* price = priceOf(*c);
    if (!price) return; // a repair with no price is neither free nor refused: it does not happen
    // The panel stays open after a repair: a second press on an intact car must not charge again.
    if (c->CarLife >= keys::kLifeIntact) return;
    switch (progress::checkPrice(Money, *price)) {
    case progress::PriceCheck::Negative:
        engine::logWarning("GARAGE: " + c->CarName + " has the repair price " + std::to_string(*price) +
                           " for damage level " + std::to_string(DamageLevel) +
                           "; a negative price is not paid and the car stays damaged");
        return;
    case progress::PriceCheck::TooExpensive:
        playSound(NotMoneySound);
        return;
    case progress::PriceCheck::Affordable:
        break;
    }
    playSound(RepairSound);
    Money -= *price;
    store.writeInt(keys::kMoney, Money);
    c->CarLife = keys::kLifeIntact;
    store.writeFloat(keys::life(identityOf(*c)), keys::kLifeIntact);
}

void CarRepairSystem::Back() {
    playSound(ButtonSound);
    setShown(CarDamaged, false);
    if (Cars* c = current()) setShown(c->Damage, false);
    setShown(MainMenu, false);
}

CarRepairSystem::Cars* CarRepairSystem::current() {
    if (CarSelected >= 0 && CarSelected < static_cast<int>(Car.size())) return &Car[static_cast<size_t>(CarSelected)];
    // The repair list is shorter than the roster: a car without repair data shows and repairs nothing,
    // rather than charging for another car's repair.
    if (m_reportedIndex != CarSelected) {
        m_reportedIndex = CarSelected;
        engine::logWarning("GARAGE: car " + std::to_string(CarSelected) + " has no repair data (" +
                           std::to_string(Car.size()) + " cars in the repair list); nothing to repair");
    }
    return nullptr;
}

progress::CarIdentity CarRepairSystem::identityOf(const Cars& c) const {
    // A record's position in the repair list is its car index.
    const bool inList = !Car.empty() && &c >= Car.data() && &c < Car.data() + Car.size();
    ENGINE_ASSERT(inList && "identityOf() takes a record of Car, as current() returns it");
    return {inList ? static_cast<int>(&c - Car.data()) : CarSelected, c.CarName};
}

const int* CarRepairSystem::priceOf(const Cars& c) {
    if (DamageLevel >= 0 && DamageLevel < static_cast<int>(c.DamagePrice.size()))
        return &c.DamagePrice[static_cast<size_t>(DamageLevel)];
    if (!m_reportedPrice) {
        m_reportedPrice = true;
        engine::logWarning("GARAGE: " + c.CarName + " has no repair price for damage level " +
                           std::to_string(DamageLevel) + "; give DamagePrice three entries");
    }
    return nullptr;
}

void CarRepairSystem::playSound(const std::shared_ptr<engine::AudioClip>& clip) {
    playClip(AuSource, clip);
}

void CarRepairSystem::operations(engine::OperationVisitor& o) {
    o("Repair", &CarRepairSystem::Repair);
    o("Back", &CarRepairSystem::Back);
    o("Load", &CarRepairSystem::Load);
}

} // namespace garage
