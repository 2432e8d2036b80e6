// tuning/tuning_controller.h — the garage's body-kit shop: seven categories of exterior parts for the
// car the garage selector shows, previewed on its model, bought for money, one fitted per category.
//
// Category numbers, in the order every list, key and loader uses:
//   0 front bumper  FrontBumpers  "_FrontBumper_"   "FrontBumperSelected"
//   1 rear bumper   RearBumpers   "_RearBumper_"    "RearBumperSelected"
//   2 side skirt    SideSkirts    "_SideSkirt_"     "SideSkirtSelected"
//   3 hood          Hoods         "_Hood_"          "HoodSelected"
//   4 roof          Roofs         "_Roof_"          "RoofSelected"
//   5 spoiler       spoilers      "_Spoiler_"       "SpoilerSelected"
//   6 wheels        Wheels        "_Wheels_"        "WheelSelected"
// Ownership is keyed by the car's CarName ("Alpha_Hood_2"), the fitted part by the car index
// ("0HoodSelected"). Part 0 of every list is the stock part: free, and owned whatever its flag says.
//
// Two states: the browsed part of each category lives in memory and is what the garage model shows;
// the fitted part lives only in the store and is what the driving scene's TuningLoader shows. Paging
// previews and writes nothing; Fit writes the current category only; Back and a car change reload
// every category from the store.
//
// Start-up order: the shop takes the selector's CarSelected when it starts, so a scene builder adds it
// after the CarSelector on the same object (components start in creation order).
//
// Stored or browsed indices outside a list (a list shortened after the player fitted a part, a
// console `set`) show the stock part with one "TUNING: ..." line; nothing stored is rewritten.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "garage/car_selector.h"

namespace tuning {

class TuningController final : public engine::Component {
    ENGINE_COMPONENT(TuningController)

    // ---- Part records, one type per category ----
    struct FrontBumperParts {
        ENGINE_RECORD(FrontBumperParts)
        ENGINE_FIELD(engine::ObjectRef, FrontBumper); // the part's object on the garage model
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false; // owned; loaded from the store
    };
    struct RearBumperParts {
        ENGINE_RECORD(RearBumperParts)
        ENGINE_FIELD(engine::ObjectRef, RearBumper);
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false;
    };
    struct SideSkirtParts {
        ENGINE_RECORD(SideSkirtParts)
        ENGINE_FIELD(engine::ObjectRef, SideSkirt);
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false;
    };
    struct HoodsParts {
        ENGINE_RECORD(HoodsParts)
        ENGINE_FIELD(engine::ObjectRef, Hood);
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false;
    };
    struct RoofsParts {
        ENGINE_RECORD(RoofsParts)
        ENGINE_FIELD(engine::ObjectRef, Roof);
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false;
    };
    struct SpoilersParts {
        ENGINE_RECORD(SpoilersParts)
        ENGINE_FIELD(engine::ObjectRef, Spoiler);
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false;
    };
    // One wheel design: its object on each of the four wheels.
    struct WheelsParts {
        ENGINE_RECORD(WheelsParts)
        ENGINE_FIELD(engine::ObjectRef, WheelFR);
        ENGINE_FIELD(engine::ObjectRef, WheelRR);
        ENGINE_FIELD(engine::ObjectRef, WheelFL);
        ENGINE_FIELD(engine::ObjectRef, WheelRL);
        ENGINE_FIELD(int, Price) = 0;
        ENGINE_FIELD(bool, unlocked) = false;
    };

    // One car, in the garage's car order (its position is the car index).
    struct TuningCars {
        ENGINE_RECORD(TuningCars)
        ENGINE_FIELD(std::string, CarName); // the ownership keys' {name}
        ENGINE_FIELD(std::vector<FrontBumperParts>, FrontBumpers);
        ENGINE_FIELD(std::vector<RearBumperParts>, RearBumpers);
        ENGINE_FIELD(std::vector<SideSkirtParts>, SideSkirts);
        ENGINE_FIELD(std::vector<HoodsParts>, Hoods);
        ENGINE_FIELD(std::vector<RoofsParts>, Roofs);
        ENGINE_FIELD(std::vector<SpoilersParts>, spoilers);
        ENGINE_FIELD(std::vector<WheelsParts>, Wheels);
    };

    static constexpr int kCategoryCount = 7;

    ENGINE_FIELD(std::vector<TuningCars>, TuningCar);
    ENGINE_FIELD(engine::Ref<garage::CarSelector>, CarSelectorScript); // taken at start from the own object
    ENGINE_FIELD(int, TuningCarSelected) = 0;                          // car index the shop works on
    ENGINE_FIELD(int, PreviousTuningCarSelected) = 0;                  // the index taken at start
    ENGINE_FIELD(int, CategorySelected) = 0;
    // Sprite names, one per category; their count is the number of categories paged through (all
    // seven when empty).
    ENGINE_FIELD(std::vector<std::string>, CategoryImage);
    ENGINE_FIELD(engine::Ref<engine::Image>, CategoryImageUI);
    ENGINE_FIELD(int, FrontBumperSelected) = 0; // browsed part per category, in category order
    ENGINE_FIELD(int, RearBumperSelected) = 0;
    ENGINE_FIELD(int, SideSkirtSelected) = 0;
    ENGINE_FIELD(int, HoodSelected) = 0;
    ENGINE_FIELD(int, RoofSelected) = 0;
    ENGINE_FIELD(int, SpoilerSelected) = 0;
    ENGINE_FIELD(int, WheelSelected) = 0;
    ENGINE_FIELD(int, Money) = 5000;                    // balance last read
    ENGINE_FIELD(engine::Ref<engine::Text>, MoneyText); // "50000 $"
    ENGINE_FIELD(engine::Ref<engine::Text>, Locked);    // "Locked" or "Unlocked"
    ENGINE_FIELD(engine::Ref<engine::Text>, PartPrice); // "1500 $", empty for an owned part
    ENGINE_FIELD(engine::ObjectRef, Buy);
    ENGINE_FIELD(engine::ObjectRef, Fit);
    ENGINE_FIELD(engine::ObjectRef, NotMoney);                // not-enough-money panel; its own wiring closes it
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, AuSource); // taken at start from the own object
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, ButtonSound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, BuySound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, NotMoneySound);
    ENGINE_FIELD(std::vector<std::shared_ptr<engine::AudioClip>>, FitSound); // played in rotation
    ENGINE_FIELD(int, FSTP) = 0;                                             // the next fit sound
    ENGINE_FIELD(bool, AutoInstallParts) = true;                             // a purchase also fits the part

    void SetCarSelected(int index); // the selector's hand-over: another car, browsing cleared
    void NextTuningCategory();
    void PreviousTuningCategory();
    void NextTuningPart();
    void PreviousTuningPart();
    void BuyPart();          // the browsed part of the current category
    void SelectTuningPart(); // fit it
    void Back();             // browsing discarded: every category shows its fitted part again
    void NotMoneyBack();     // button sound only
    void Load();             // ownership and fitted parts of the car from the store; show; refresh
    void ShowParts();        // the browsed part of every category on the model; refresh
    void UpdateAllValues();  // balance, picture, labels and buttons of the current category

    void onStart() override;
    void operations(engine::OperationVisitor& o) override;

    // The browsed index of category 0..6 (FrontBumperSelected .. WheelSelected).
    int& browsed(int category);

private:
    void playSound(const std::shared_ptr<engine::AudioClip>& clip);
    // The car worked on, with TuningCarSelected put back on car 0 (one log line) when it lies outside
    // TuningCar; nullptr when the list is empty.
    TuningCars* currentCar();
    // The browsed index of `category`, put back on the stock part (one log line naming `why`) when it
    // lies outside the car's list.
    int browsedInList(TuningCars& car, int category, const char* why);
    int pageCount() const;
    bool m_reportedEmpty = false;
};

} // namespace tuning
