// tuning/performance_tuning.h — the garage's performance shop: stages in five categories for the car
// the garage selector shows, bought for money, one fitted per category, and the garage's three stat
// bars kept in line with what is fitted.
//
// Category numbers, in the order every list and key uses:
//   0 engine   CarEngine  "_EngineUnlocked_"  "_EngineLevelSelected_"  HorsePower = base + HP   "_EngineStats"
//   1 turbo    CarTurbo   "_TurboUnlocked_"   "_TurboLevelSelected_"   Torque = base + NM       "_TurboStats"
//   2 brake    CarBrake   "_BrakeUnlocked_"   "_BrakeLevelSelected_"   BrakeTorque = base + BNM "_BrakeStats"
//   3 clutch   CarClutch  "_ClutchUnloked_"   "_ClutchLevelSelected_"  Torque = base + NM       "_TurboStats"
//   4 nitrous  CarN2O     "_N2OUnlocked_"     "_N2OLevelSelected_"     Torque = base + NM       "_TurboStats"
// Ownership and stats are keyed by the car's CarName, fitted stages by the car index. Stage 0 of every
// list is the stock stage: free and always owned. Turbo, clutch and nitrous share the torque stat: each
// fit sets it to the base torque plus that stage's NM, so the last of the three fitted decides it.
//
// The stats live in the garage selector's car records (Torque, HorsePower, BrakeTorque), which its own
// bars ease towards; this shop's bars (CarTorqueUI, CarHpUI, CarBrakeUI) are set at once. "Base" is the
// stat in this shop's own Cars record. In the driving scene PerformancesLoader turns the fitted engine,
// turbo and brake stages 1..3 into motor torque: every list offers those four stages.
//
// Start-up order: the shop takes the selector's CarSelected when it starts, so a scene builder adds it
// after the CarSelector on the same object.
//
// A stored stage outside its list (a list shortened after the player fitted it, a console `set`) reads
// as the stock stage, and a stored stat that is not a finite number >= 0 as base + fitted stage, each
// with one "TUNING: ..." line; nothing stored is rewritten until the player fits again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "garage/car_selector.h"

namespace tuning {

class PerformanceTuning final : public engine::Component {
    ENGINE_COMPONENT(PerformanceTuning)

    // ---- Stage records, one type per category; stage 0 is stock ----
    struct Engine {
        ENGINE_RECORD(Engine)
        ENGINE_FIELD(int, price) = 0;
        ENGINE_FIELD(float, HP) = 0; // power added to the base
        ENGINE_FIELD(bool, Bought) = false;
    };
    struct Turbo {
        ENGINE_RECORD(Turbo)
        ENGINE_FIELD(int, price) = 0;
        ENGINE_FIELD(float, NM) = 0; // torque added to the base
        ENGINE_FIELD(bool, Bought) = false;
    };
    struct Brake {
        ENGINE_RECORD(Brake)
        ENGINE_FIELD(int, price) = 0;
        ENGINE_FIELD(float, BNM) = 0; // brake torque added to the base
        ENGINE_FIELD(bool, Bought) = false;
    };
    struct N2O {
        ENGINE_RECORD(N2O)
        ENGINE_FIELD(int, price) = 0;
        ENGINE_FIELD(float, NM) = 0;
        ENGINE_FIELD(bool, Bought) = false;
    };
    struct Clutch {
        ENGINE_RECORD(Clutch)
        ENGINE_FIELD(int, price) = 0;
        ENGINE_FIELD(float, NM) = 0;
        ENGINE_FIELD(bool, Bought) = false;
    };

    // One car, in the garage's car order.
    struct Cars {
        ENGINE_RECORD(Cars)
        ENGINE_FIELD(std::string, CarName); // the ownership and stat keys' {name}
        ENGINE_FIELD(std::vector<Engine>, CarEngine);
        ENGINE_FIELD(std::vector<Turbo>, CarTurbo);
        ENGINE_FIELD(std::vector<Brake>, CarBrake);
        ENGINE_FIELD(std::vector<N2O>, CarN2O);
        ENGINE_FIELD(std::vector<Clutch>, CarClutch);
        ENGINE_FIELD(float, Torque) = 0; // base stats, before any stage
        ENGINE_FIELD(float, HorsePower) = 0;
        ENGINE_FIELD(float, BrakeTorque) = 0;
    };

    static constexpr int kCategoryCount = 5;

    ENGINE_FIELD(std::vector<Cars>, car);
    ENGINE_FIELD(engine::Ref<engine::Text>, LevelText);        // "Stage 2"
    ENGINE_FIELD(engine::Ref<engine::Text>, PerformancePrice); // "4000 $", empty for an owned stage
    ENGINE_FIELD(engine::ObjectRef, Buy);
    ENGINE_FIELD(engine::ObjectRef, Fit);
    ENGINE_FIELD(engine::ObjectRef, NotMoney); // not-enough-money panel; its own wiring closes it
    ENGINE_FIELD(engine::Ref<engine::Slider>, CarTorqueUI);
    ENGINE_FIELD(engine::Ref<engine::Slider>, CarHpUI);
    ENGINE_FIELD(engine::Ref<engine::Slider>, CarBrakeUI);
    ENGINE_FIELD(int, CategorySelected) = 0;
    // Sprite names, one per category; their count is the number of categories paged through (all
    // five when empty).
    ENGINE_FIELD(std::vector<std::string>, CategoryImage);
    ENGINE_FIELD(engine::Ref<engine::Image>, CategoryImageUI);
    ENGINE_FIELD(engine::Ref<engine::Image>, NextCategoryImageUI);
    ENGINE_FIELD(engine::Ref<engine::Image>, PreviuosCategoryImageUI);
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, AuSource); // taken at start from the own object
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, ButtonSound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, BuySound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, NotMoneySound);
    ENGINE_FIELD(std::vector<std::shared_ptr<engine::AudioClip>>, FitSound); // played in rotation
    ENGINE_FIELD(int, FSTP) = 0;                                             // the next fit sound
    ENGINE_FIELD(engine::Ref<garage::CarSelector>, CarSelectorScript);       // owner of the stats; taken at start
    ENGINE_FIELD(int, CarSelected) = 0;                                      // car index the shop works on
    ENGINE_FIELD(int, PreviousCarSelected) = 0;                              // the index taken at start
    ENGINE_FIELD(int, EngineLevelSelected) = 0;                              // browsed stage per category
    ENGINE_FIELD(int, TurboLevelSelected) = 0;
    ENGINE_FIELD(int, BrakeLevelSelected) = 0;
    ENGINE_FIELD(int, ClutchLevelSelected) = 0;
    ENGINE_FIELD(int, N2OLevelSelected) = 0;
    ENGINE_FIELD(int, Money) = 5000; // balance last read
    ENGINE_FIELD(engine::Ref<engine::Text>, MoneyText);
    ENGINE_FIELD(bool, AutoInstallParts) = true; // a purchase also fits the stage

    void SetCarSelected(int index); // the selector's hand-over: another car
    void NextCategory();            // also returns every category to its fitted stage
    void PreviousCategory();
    void NextLevel();
    void PreviousLevel();
    void BuyPerformance();       // the browsed stage of the current category
    void FitPerformance();       // fit it and write its stat
    void NotMoneyBack();         // button sound; refresh
    void LoadPurchasedTuning();  // the five fitted stages from the store into the level fields
    void Load();                 // level text, ownership flags, the stored stats into the selector's record
    void UpdateAllValues();      // balance, price and Buy or Fit of the current category
    void UpdateCarStatsSlider(); // this shop's bars to the selector's record at once

    void onStart() override;
    void operations(engine::OperationVisitor& o) override;

    // The browsed stage of category 0..4 (EngineLevelSelected .. N2OLevelSelected).
    int& level(int category);

private:
    void playSound(const std::shared_ptr<engine::AudioClip>& clip);
    // The car worked on, with CarSelected put back on car 0 (one log line) when it lies outside `car`;
    // nullptr when the list is empty.
    Cars* currentCar();
    // The selector's record of the same car; nullptr (one log line) when the selector has none.
    garage::CarSelector::Cars* statRecord();
    // The browsed stage of `category`, put back on stage 0 (one log line naming `why`) when it lies
    // outside the car's list.
    int levelInList(Cars& c, int category, const char* why);
    void showCategoryPictures();
    void showLevel();
    int pageCount() const;
    bool m_reportedEmpty = false;
    int m_reportedMissingRecord = -1;
};

} // namespace tuning
