// PerformanceTuning
//   onStart              selector and audio source of the own object; its CarSelected; then
//                        LoadPurchasedTuning, Load, UpdateAllValues, UpdateCarStatsSlider
//   SetCarSelected       the same four steps for another car
//   LoadPurchasedTuning  the five fitted stages (by car index)
//   Load                 "Stage N"; ownership flags (by CarName); stored stats into the selector's record
//   Next/PreviousCategory  pictures; every category back on its fitted stage; "Stage N"; refresh
//   Next/PreviousLevel   browse the current category; "Stage N"; refresh (nothing written)
//   BuyPerformance       fresh balance; refuse (panel, sound) or pay: "Money" first, the flag second; fit
//   FitPerformance       fit sound in rotation; fitted stage; stat = base + stage into the selector's
//                        record and the store; refresh; bars
#include "tuning/performance_tuning.h"

#include <cmath>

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

// Used in log lines only. Indexed by category number, so the order has to match the cases in
// withStages() and level().
constexpr const char* kCategoryNames[PerformanceTuning::kCategoryCount] = {"engine", "turbo", "brake", "clutch",
                                                                           "nitrous"};

// The cast holds only while keys::Performance numbers its values in category order; a reordering
// there would read and write another category's keys.
keys::Performance keyCategory(int category) {
    return static_cast<keys::Performance>(category);
}

// Which of the selector's three stats a category's stages raise.
enum class Stat { Power, Torque, Brake };
// Every number other than 0 and 2 lands on Torque, which is how turbo (1), clutch (3) and nitrous
// (4) come to share one stat.
Stat statOf(int category) {
    return category == 0 ? Stat::Power : category == 2 ? Stat::Brake : Stat::Torque;
}

// Returns a reference into the selector's own record: Load() and FitPerformance() assign through
// it, and that is how the garage gets the new figure.
float& statIn(garage::CarSelector::Cars& record, Stat stat) {
    return stat == Stat::Power ? record.HorsePower : stat == Stat::Brake ? record.BrakeTorque : record.Torque;
}
float baseOf(const PerformanceTuning::Cars& c, Stat stat) {
    return stat == Stat::Power ? c.HorsePower : stat == Stat::Brake ? c.BrakeTorque : c.Torque;
}
std::string statKey(const std::string& carName, Stat stat) {
    return stat == Stat::Power   ? keys::engineStats(carName)
           : stat == Stat::Brake ? keys::brakeStats(carName)
                                 : keys::turboStats(carName);
}

// The value field has a different name in some stage types. These overloads give stageState() one
// call for all five; a new stage type needs its own.
float valueOf(const PerformanceTuning::Engine& s) {
    return s.HP;
}
float valueOf(const PerformanceTuning::Turbo& s) {
    return s.NM;
}
float valueOf(const PerformanceTuning::Brake& s) {
    return s.BNM;
}
float valueOf(const PerformanceTuning::N2O& s) {
    return s.NM;
}
float valueOf(const PerformanceTuning::Clutch& s) {
    return s.NM;
}

// Runs fn on the stage list of `category` (0..4); the lists differ in type, so fn is generic.
template <class Fn> decltype(auto) withStages(PerformanceTuning::Cars& c, int category, Fn&& fn) {
    // A number outside 0..4 would reach the nitrous list through the default case, so callers
    // check the category first. The return type is deduced once for the whole function, so fn has
    // to return the same type for every list.
    switch (category) {
    case 0:
        return fn(c.CarEngine);
    case 1:
        return fn(c.CarTurbo);
    case 2:
        return fn(c.CarBrake);
    case 3:
        return fn(c.CarClutch);
    default:
        return fn(c.CarN2O);
    }
}

size_t stageCount(PerformanceTuning::Cars& c, int category) {
    return withStages(c, category, [](auto& list) { return list.size(); });
}

struct StageState {
    int price = 0;
    float value = 0;
    bool owned = true; // stage 0 always is
};
// Copies price, value and ownership out of the typed record, so a later change to Bought does not
// show in a StageState already taken. The stage is not range-checked here: pass one that
// levelInList() returned for a non-empty list.
StageState stageState(PerformanceTuning::Cars& c, int category, int stage) {
    return withStages(c, category, [&](auto& list) {
        const auto& s = list[static_cast<size_t>(stage)];
        // Stage 0 counts as owned whatever its Bought flag says, because Load() fills that flag
        // from the store like those of the other stages.
        return StageState{s.price, valueOf(s), stage == 0 || s.Bought};
    });
}

} // namespace

// ---- Start and car changes ----

void PerformanceTuning::onStart() {
    CarSelectorScript = getComponent<garage::CarSelector>();
    if (garage::CarSelector* selector = CarSelectorScript.get())
        CarSelected = selector->CarSelected;
    else
        engine::logWarning("TUNING: " + object().path() + " has no CarSelector; the performance shop stays on car " +
                           std::to_string(CarSelected) + " and writes no stats");
    PreviousCarSelected = CarSelected;
    AuSource = getComponent<engine::AudioSource>();
    // Ownership and stats are keyed by CarName, so two cars with the same name would share them.
    // Problems found in the names are only logged; loading goes on.
    std::vector<std::string> names;
    for (const Cars& c : car) names.push_back(c.CarName);
    for (const std::string& problem : progress::CarRoster(std::move(names)).problems())
        engine::logWarning("TUNING: performance list of " + object().path() + ": " + problem);
    // The order matters: Load() prints the level and may rebuild a stat from it, UpdateAllValues()
    // needs the ownership flags that Load() sets, and the bars read the record that Load() fills.
    LoadPurchasedTuning();
    Load();
    UpdateAllValues();
    UpdateCarStatsSlider();
    // The start shows the pictures too: without it the carousel would stay empty until the first page.
    showCategoryPictures();
}

// The index is not checked here; currentCar() puts a bad one back on car 0 during the first step.
// The category stays as it was, so the pictures need no redraw.
void PerformanceTuning::SetCarSelected(int index) {
    CarSelected = index;
    LoadPurchasedTuning();
    Load();
    UpdateAllValues();
    UpdateCarStatsSlider();
}

// ---- Load and refresh ----

void PerformanceTuning::LoadPurchasedTuning() {
    // Has to come before any key is built: it may reset CarSelected, and the fitted-stage keys
    // below contain that index.
    Cars* c = currentCar();
    if (!c) return;
    const engine::SaveStore& store = engine::saveStore();
    for (int k = 0; k < kCategoryCount; ++k) {
        level(k) = store.readInt(keys::stageSelected(CarSelected, keyCategory(k)), 0);
        // Corrects the level field only. With four stages, a stored 6 becomes 0 in the field while
        // the store keeps 6.
        levelInList(*c, k, "stored");
    }
}

void PerformanceTuning::Load() {
    // Runs before the car check, so the text is set even when the list is empty.
    showLevel();
    Cars* c = currentCar();
    if (!c) return;
    const engine::SaveStore& store = engine::saveStore();
    for (int k = 0; k < kCategoryCount; ++k)
        withStages(*c, k, [&](auto& list) {
            for (size_t s = 0; s < list.size(); ++s)
                list[s].Bought =
                    keys::readFlag(store, keys::stageUnlocked(c->CarName, keyCategory(k), static_cast<int>(s)));
        });
    // Fetched only after the ownership flags are set, so buying still works when the selector has
    // no record for this car.
    garage::CarSelector::Cars* record = statRecord();
    if (!record) return;
    // Stage whose value stands in for a broken stored stat: the torque stat's own category is the turbo.
    constexpr int kCategoryOfStat[3] = {0, 1, 2}; // Power, Torque, Brake
    for (Stat stat : {Stat::Power, Stat::Torque, Stat::Brake}) {
        float& value = statIn(*record, stat);
        const std::string key = statKey(c->CarName, stat);
        // The record's present figure is the default, so a car with no stored stat keeps what the
        // selector already holds.
        const float stored = store.readFloat(key, value);
        // isfinite() turns away NaN and both infinities; a stored 0 is accepted.
        if (std::isfinite(stored) && stored >= 0) {
            value = stored;
            continue;
        }
        const int category = kCategoryOfStat[static_cast<int>(stat)];
        // The level fields are sure to hold fitted stages only right after LoadPurchasedTuning();
        // once the player pages through levels they hold browsed ones.
        const int fitted = levelInList(*c, category, "fitted");
        const float rebuilt =
            baseOf(*c, stat) + (stageCount(*c, category) ? stageState(*c, category, fitted).value : 0.0f);
        engine::logWarning("TUNING: stored " + key + " " + engine::formatFloat(stored) + " is not a stat; showing " +
                           engine::formatFloat(rebuilt));
        // Changes the record in memory only. With a base of 300 and a fitted stage worth 40 the
        // bar shows 340; a car without stages in that category shows the base alone.
        value = rebuilt;
    }
}

void PerformanceTuning::UpdateAllValues() {
    Money = progress::readMoney(engine::saveStore());
    setText(MoneyText, withDollars(Money));
    if (!holds(CategorySelected, static_cast<size_t>(pageCount()))) {
        engine::logWarning("TUNING: performance category " + std::to_string(CategorySelected) + " of " +
                           object().path() + " is outside its " + std::to_string(pageCount()) +
                           " categories; showing category 0");
        CategorySelected = 0;
    }
    // CategoryImage may hold more than five pictures. Pages from 5 up have no stages behind them,
    // so the refresh ends with the balance.
    if (CategorySelected >= kCategoryCount) return;
    Cars* c = currentCar();
    if (!c || stageCount(*c, CategorySelected) == 0) return;
    // levelInList() may move the browsed stage back to 0, so price and buttons describe the
    // corrected stage.
    const StageState s = stageState(*c, CategorySelected, levelInList(*c, CategorySelected, "browsed"));
    setText(PerformancePrice, s.owned ? "" : withDollars(s.price));
    setShown(Buy, !s.owned);
    setShown(Fit, s.owned);
}

// Reads the selector's record, not the store, so it has to run after whatever changed that record.
void PerformanceTuning::UpdateCarStatsSlider() {
    garage::CarSelector::Cars* record = statRecord();
    if (!record) return;
    if (engine::Slider* s = CarTorqueUI.get()) s->setValue(record->Torque);
    if (engine::Slider* s = CarHpUI.get()) s->setValue(record->HorsePower);
    if (engine::Slider* s = CarBrakeUI.get()) s->setValue(record->BrakeTorque);
}

// ---- Paging ----

void PerformanceTuning::NextCategory() {
    playSound(ButtonSound);
    CategorySelected = detail::nextIndex(CategorySelected, pageCount());
    showCategoryPictures();
    // Changing category discards a browsed stage in every category. The level text follows the reload,
    // so it can never show a stage the reload has just put back.
    LoadPurchasedTuning();
    showLevel();
    UpdateAllValues();
}

// Same order of steps as NextCategory(). The pictures depend on CategorySelected alone and can be
// drawn before the reload.
void PerformanceTuning::PreviousCategory() {
    playSound(ButtonSound);
    CategorySelected = detail::previousIndex(CategorySelected, pageCount());
    showCategoryPictures();
    LoadPurchasedTuning();
    showLevel();
    UpdateAllValues();
}

void PerformanceTuning::NextLevel() {
    playSound(ButtonSound);
    // level() returns the field itself, so the assignment moves the browsed stage. levelInList()
    // first brings a bad stage into range, so the step starts from a stage the list has.
    if (Cars* c = currentCar(); c && holds(CategorySelected, kCategoryCount))
        level(CategorySelected) = detail::nextIndex(levelInList(*c, CategorySelected, "browsed"),
                                                    static_cast<int>(stageCount(*c, CategorySelected)));
    showLevel();
    UpdateAllValues();
}

// Only the level field changes. A browsed stage reaches the store through FitPerformance() alone,
// and the next category or car change drops it.
void PerformanceTuning::PreviousLevel() {
    playSound(ButtonSound);
    if (Cars* c = currentCar(); c && holds(CategorySelected, kCategoryCount))
        level(CategorySelected) = detail::previousIndex(levelInList(*c, CategorySelected, "browsed"),
                                                        static_cast<int>(stageCount(*c, CategorySelected)));
    showLevel();
    UpdateAllValues();
}

// ---- Buying and fitting ----

void PerformanceTuning::BuyPerformance() {
    Cars* c = currentCar();
    // An empty stage list has to stop here, since stageState() below would index into it.
    if (!c || !holds(CategorySelected, kCategoryCount) || stageCount(*c, CategorySelected) == 0) return;
    const int category = CategorySelected;
    const int stage = levelInList(*c, category, "browsed");
    const StageState s = stageState(*c, category, stage);
    engine::SaveStore& store = engine::saveStore();
    // The balance afresh: a purchase elsewhere in the garage since the last refresh changed "Money".
    Money = progress::readMoney(store);
    if (s.owned) {
        // Only a console call gets here (the panel offers Buy for stages not owned).
        engine::logWarning("TUNING: " + c->CarName + " " + kCategoryNames[category] + " stage " +
                           std::to_string(stage) + " is already owned; nothing charged");
        UpdateAllValues();
        return;
    }
    switch (progress::checkPrice(Money, s.price)) {
    // Without this case the subtraction below would pay the player: a price of -500 would raise
    // the balance by 500.
    case progress::PriceCheck::Negative:
        engine::logWarning("TUNING: " + c->CarName + " " + kCategoryNames[category] + " stage " +
                           std::to_string(stage) + " has the price " + std::to_string(s.price) +
                           "; a negative price is not paid and the stage stays locked");
        return;
    case progress::PriceCheck::TooExpensive:
        setShown(NotMoney, true);
        playSound(NotMoneySound);
        // Shows the balance just read, which may differ from the one on screen.
        UpdateAllValues();
        return;
    case progress::PriceCheck::Affordable:
        break;
    }
    // The balance goes to the store before the flag: a crash between the two loses a stage, never money.
    Money -= s.price;
    // With a balance of 5000 and a price of 4000, 1000 is written. Money was read from the store
    // in this same call, so earlier purchases stay deducted.
    store.writeInt(keys::kMoney, Money);
    // The flag in memory lets UpdateAllValues() and FitPerformance() below see the stage as owned;
    // the stored one keeps it owned when Load() next refills the flags.
    withStages(*c, category, [&](auto& list) { list[static_cast<size_t>(stage)].Bought = true; });
    keys::writeFlag(store, keys::stageUnlocked(c->CarName, keyCategory(category), stage));
    setShown(Buy, false);
    setShown(Fit, true);
    playSound(BuySound);
    UpdateAllValues();
    // Has to follow the ownership flag, because FitPerformance() looks the browsed stage up again
    // and refuses one that is not owned.
    if (AutoInstallParts) FitPerformance(); // its fit sound replaces the purchase sound
}

void PerformanceTuning::FitPerformance() {
    Cars* c = currentCar();
    if (!c || !holds(CategorySelected, kCategoryCount) || stageCount(*c, CategorySelected) == 0) return;
    const int category = CategorySelected;
    const int stage = levelInList(*c, category, "browsed");
    const StageState s = stageState(*c, category, stage);
    if (!s.owned) {
        // The panel offers Fit only for owned stages; a console call must not fit one for free.
        engine::logWarning("TUNING: " + c->CarName + " " + kCategoryNames[category] + " stage " +
                           std::to_string(stage) + " is not owned; not fitted");
        return;
    }
    detail::playInRotation(AuSource, FitSound, FSTP);
    engine::SaveStore& store = engine::saveStore();
    // This key uses the car index while the stat key below uses CarName: reordering the car list
    // would hand fitted stages to other cars but leave the stats with their names.
    store.writeInt(keys::stageSelected(CarSelected, keyCategory(category)), stage);
    const Stat stat = statOf(category);
    // Built from the base, not from the current stat, so repeated fits do not add up. With a base
    // of 300, a turbo stage of 40 gives 340, and a clutch stage of 25 fitted next gives 325, not
    // 365.
    const float value = baseOf(*c, stat) + s.value;
    // The record is optional; the store gets the stat either way.
    if (garage::CarSelector::Cars* record = statRecord()) statIn(*record, stat) = value;
    store.writeFloat(statKey(c->CarName, stat), value);
    UpdateAllValues();
    UpdateCarStatsSlider();
}

void PerformanceTuning::NotMoneyBack() {
    playSound(ButtonSound);
    UpdateAllValues();
}

// ---- Helpers ----

int& PerformanceTuning::level(int category) {
    // Returns a reference so that callers can change the field. A number outside 0..4 would reach
    // the nitrous level, hence the holds() checks before the calls that use CategorySelected.
    switch (category) {
    case 0:
        return EngineLevelSelected;
    case 1:
        return TurboLevelSelected;
    case 2:
        return BrakeLevelSelected;
    case 3:
        return ClutchLevelSelected;
    default:
        return N2OLevelSelected;
    }
}

int PerformanceTuning::levelInList(Cars& c, int category, const char* why) {
    int& stage = level(category);
    const size_t count = stageCount(c, category);
    // For an empty list the stage comes back unchanged and is no valid index, so callers test
    // stageCount() before using it on the list.
    if (count == 0 || holds(stage, count)) return stage;
    engine::logWarning(std::string("TUNING: ") + why + " " + kCategoryNames[category] + " stage " +
                       std::to_string(stage) + " of " + c.CarName + " is outside its " + std::to_string(count) +
                       " stages; showing stage 0");
    // stage refers to the level field, so the correction lasts and the same bad value is not
    // logged again on the next call.
    stage = 0;
    return stage;
}

void PerformanceTuning::showLevel() {
    // A page without a category behind it shows "Stage 0".
    setText(LevelText,
            "Stage " + std::to_string(holds(CategorySelected, kCategoryCount) ? level(CategorySelected) : 0));
}

void PerformanceTuning::showCategoryPictures() {
    const int count = static_cast<int>(CategoryImage.size());
    // Also covers an empty CategoryImage: the three images then stay as they are.
    if (!holds(CategorySelected, CategoryImage.size())) return;
    auto picture = [&](int i) { return CategoryImage[static_cast<size_t>(i)]; };
    detail::setPicture(CategoryImageUI, picture(CategorySelected));
    detail::setPicture(NextCategoryImageUI, picture(detail::nextIndex(CategorySelected, count)));
    detail::setPicture(PreviuosCategoryImageUI, picture(detail::previousIndex(CategorySelected, count)));
}

PerformanceTuning::Cars* PerformanceTuning::currentCar() {
    if (car.empty()) {
        if (!m_reportedEmpty) engine::logWarning("TUNING: " + object().path() + " has no cars in its performance list");
        m_reportedEmpty = true;
        return nullptr;
    }
    // Writes the correction to CarSelected, so a method that calls this first can use CarSelected
    // in keys afterwards. The returned pointer is valid only until `car` is resized.
    if (!holds(CarSelected, car.size())) {
        engine::logWarning("TUNING: performance car " + std::to_string(CarSelected) + " is outside the list of " +
                           std::to_string(car.size()) + " cars; showing car 0");
        CarSelected = 0;
    }
    return &car[static_cast<size_t>(CarSelected)];
}

garage::CarSelector::Cars* PerformanceTuning::statRecord() {
    garage::CarSelector* selector = CarSelectorScript.get();
    if (!selector) return nullptr;
    // The same index is used in both lists, so the shop's cars have to stand in the selector's
    // order; names are not compared.
    if (holds(CarSelected, selector->car.size())) return &selector->car[static_cast<size_t>(CarSelected)];
    // Remembers only the last index reported, so repeated refreshes of one car log once, while
    // going to another missing car and back logs again.
    if (m_reportedMissingRecord != CarSelected) {
        m_reportedMissingRecord = CarSelected;
        engine::logWarning("TUNING: the garage roster has no car " + std::to_string(CarSelected) +
                           "; its stats are not shown");
    }
    return nullptr;
}

int PerformanceTuning::pageCount() const {
    // Three pictures limit paging to categories 0..2; no pictures give all five.
    return CategoryImage.empty() ? kCategoryCount : static_cast<int>(CategoryImage.size());
}

void PerformanceTuning::playSound(const std::shared_ptr<engine::AudioClip>& clip) {
    detail::playClip(AuSource, clip);
}

// ---- Reflection ----

void PerformanceTuning::operations(engine::OperationVisitor& o) {
    // Methods listed here can be called by name in any order, so each one checks car, category and
    // stage for itself. The string is separate from the method's identifier: renaming one leaves
    // the other.
    o("SetCarSelected", &PerformanceTuning::SetCarSelected);
    o("NextCategory", &PerformanceTuning::NextCategory);
    o("PreviousCategory", &PerformanceTuning::PreviousCategory);
    o("NextLevel", &PerformanceTuning::NextLevel);
    o("PreviousLevel", &PerformanceTuning::PreviousLevel);
    o("BuyPerformance", &PerformanceTuning::BuyPerformance);
    o("FitPerformance", &PerformanceTuning::FitPerformance);
    o("NotMoneyBack", &PerformanceTuning::NotMoneyBack);
    o("LoadPurchasedTuning", &PerformanceTuning::LoadPurchasedTuning);
    o("Load", &PerformanceTuning::Load);
    o("UpdateAllValues", &PerformanceTuning::UpdateAllValues);
    o("UpdateCarStatsSlider", &PerformanceTuning::UpdateCarStatsSlider);
}

} // namespace tuning
