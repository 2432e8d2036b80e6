/*
 * Follows the performance shop from a button call to the save store, the selector's car records
 * and the stat bars. The fixture gives the shop and the selector the same base stats, so the
 * result of a fit is base plus the stage's value. Tests fill the store before frames(1), which
 * starts the shop, then pick a category and stage through the public fields or the paging methods.
 * The fitted stage is stored by car index, while ownership and the resulting stats are stored by
 * car name, so both kinds of key are checked.
 */
#include "tuning/performance_tuning.h"

#include <limits>

#include "progress/save_keys.h"
#include "shop_fixture.h"

namespace {

using progress::keys::Performance;
using tuning::PerformanceTuning;
namespace keys = progress::keys;

// Stages run 0..3. Stage 0 is the stock part, with price 0 and value 0, and it counts as owned
// without any flag.
constexpr int kStages = 4;

class PerformanceShopTest : public tuningtest::ShopTest {
protected:
    // Two cars; stage s of every category costs s * 1000; the values are s * (10, 20, 100, 5, 30) for
    // engine HP, turbo NM, brake BNM, clutch NM, nitrous NM. Call frames(1) to start.
    void build(bool autoInstall = true) {
        buildGarage();
        shop = &garage->addComponent<PerformanceTuning>();
        addSource();
        // Set before the first frame, like the rest of the shop's fields, so the shop starts with
        // its final settings.
        shop->AutoInstallParts = autoInstall;
        for (const auto& car : tuningtest::kTwoCars) {
            PerformanceTuning::Cars c;
            c.CarName = car.name;
            c.Torque = car.torque;
            c.HorsePower = car.horsePower;
            c.BrakeTorque = car.brakeTorque;
            for (int s = 0; s < kStages; ++s) {
                // The braces below do not accept a non-constant int where a float is wanted, so
                // the values use a float and the price stays an int. Turbo stage 3 becomes price
                // 3000 and 60 NM.
                const float k = static_cast<float>(s);
                const int price = s * 1000;
                c.CarEngine.push_back({price, 10 * k});
                c.CarTurbo.push_back({price, 20 * k});
                c.CarBrake.push_back({price, 100 * k});
                c.CarClutch.push_back({price, 5 * k});
                c.CarN2O.push_back({price, 30 * k});
            }
            shop->car.push_back(c);
        }
        // The position in this list is the category number used throughout: engine 0, turbo 1,
        // brake 2, clutch 3, nitrous 4.
        for (const char* p : {"engine", "turbo", "brake", "clutch", "nitrous"}) shop->CategoryImage.push_back(p);
        shop->CategoryImageUI = &widget<engine::Image>("Current");
        shop->NextCategoryImageUI = &widget<engine::Image>("Next");
        shop->PreviuosCategoryImageUI = &widget<engine::Image>("Previous");
        shop->LevelText = &widget<engine::Text>("Level");
        shop->PerformancePrice = &widget<engine::Text>("Price");
        shop->MoneyText = &widget<engine::Text>("Money");
        for (auto* bar : {&shop->CarTorqueUI, &shop->CarHpUI, &shop->CarBrakeUI}) {
            engine::Slider& s = widget<engine::Slider>("Bar");
            // The largest stat this data can give is Bravo's brake torque at stage 3, 1800 + 300 =
            // 2100, so no bar is cut off at its upper end.
            s.setRange(0, 10000);
            *bar = &s;
        }
        shop->Buy = buy;
        shop->Fit = fit;
        shop->NotMoney = notMoney;
        shop->ButtonSound = buttonSound;
        shop->BuySound = buySound;
        shop->NotMoneySound = notMoneySound;
        shop->FitSound = fitSounds;
    }
    // Owns stages 1..3 of every category of `carName`.
    static void ownEverything(const char* carName) {
        // Starts at stage 1, as stage 0 needs no flag. Call it before frames(1), so that the flags
        // are in the store when the shop loads the car.
        for (int k = 0; k < PerformanceTuning::kCategoryCount; ++k)
            for (int s = 1; s < kStages; ++s)
                keys::writeFlag(store(), keys::stageUnlocked(carName, static_cast<Performance>(k), s));
    }
    // FitPerformance works on the current category and its browsed stage, so both are set first.
    // The stage has to be owned; otherwise nothing is fitted or stored.
    void fitStage(int category, int stage) {
        shop->CategorySelected = category;
        shop->level(category) = stage;
        shop->FitPerformance();
    }
    // The selector's record of the car, which the shop writes its results into, as opposed to the
    // shop's own list with the base stats. It is valid while the selector exists.
    garage::CarSelector::Cars& record(int car = 0) { return selector->car[static_cast<size_t>(car)]; }

    PerformanceTuning* shop = nullptr;
};

TEST_F(PerformanceShopTest, FreshStoreShowsStockStagesAndTheDesignersStats) {
    build();
    frames(1);
    for (int k = 0; k < PerformanceTuning::kCategoryCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shop->level(k), 0);
        shop->CategorySelected = k;
        // Setting the field alone refreshes no widget, so the labels and buttons are brought up to
        // date by hand.
        shop->UpdateAllValues();
        // The stock stage shows an empty price instead of "0 $", and offers Fit rather than Buy.
        EXPECT_EQ(shop->PerformancePrice->text, "");
        EXPECT_TRUE(fit->active());
        EXPECT_FALSE(buy->active());
    }
    EXPECT_EQ(shop->LevelText->text, "Stage 0");
    // No balance was written to the store, so the label shows the start money.
    EXPECT_EQ(shop->MoneyText->text, "50000 $");
    EXPECT_FLOAT_EQ(record().Torque, 300);
    EXPECT_FLOAT_EQ(record().HorsePower, 180);
    EXPECT_FLOAT_EQ(record().BrakeTorque, 1500);
    EXPECT_FLOAT_EQ(shop->CarHpUI->value(), 180) << "the shop's bars are set at once";
    EXPECT_EQ(shop->CategoryImageUI->sprite, "engine");
    EXPECT_EQ(shop->NextCategoryImageUI->sprite, "turbo");
    EXPECT_EQ(shop->PreviuosCategoryImageUI->sprite, "nitrous");
}

TEST_F(PerformanceShopTest, FittingAStageWritesBasePlusStageUnderTheNameAndSetsTheBars) {
    ownEverything("Alpha");
    build();
    frames(1);
    fitStage(0, 2); // engine stage 2: HP 20
    EXPECT_EQ(store().readInt(keys::stageSelected(0, Performance::Engine), -1), 2);
    // Base 180 plus 20 for engine stage 2. The sum has to agree in three places: the store, the
    // selector's record and the bar.
    EXPECT_FLOAT_EQ(store().readFloat(keys::engineStats("Alpha"), -1), 200);
    EXPECT_FLOAT_EQ(record().HorsePower, 200);
    EXPECT_FLOAT_EQ(shop->CarHpUI->value(), 200);
    EXPECT_EQ(playing(), fitSounds[0].get());

    fitStage(2, 3); // brake stage 3: BNM 300
    EXPECT_FLOAT_EQ(store().readFloat(keys::brakeStats("Alpha"), -1), 1800);
    EXPECT_FLOAT_EQ(shop->CarBrakeUI->value(), 1800);
    EXPECT_FALSE(stored(keys::engineStats("Bravo"))) << "keyed by the name of the car worked on";

    // Stage 0 is fitted like any other and puts the base back.
    fitStage(0, 0);
    // The sum starts from the base each time, so 180 + 0 removes the 20 fitted earlier; adding to
    // the last result would have left 200.
    EXPECT_FLOAT_EQ(store().readFloat(keys::engineStats("Alpha"), -1), 180);
}

TEST_F(PerformanceShopTest, TurboClutchAndNitrousShareTheTorqueStatAndTheLastFitDecides) {
    ownEverything("Alpha");
    build();
    frames(1);
    struct Step {
        int category, stage;
        float torque;
    };
    // Each figure is the base 300 plus the stage just fitted, not a running total: clutch 1 after
    // turbo 3 gives 305, not 365.
    const Step steps[] = {
        {1, 3, 300 + 60}, // turbo 3
        {3, 1, 300 + 5},  // then clutch 1: base plus the clutch's own NM
        {4, 2, 300 + 60}, // then nitrous 2
        {1, 1, 300 + 20}, // then turbo 1
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.category);
        fitStage(s.category, s.stage);
        EXPECT_FLOAT_EQ(store().readFloat(keys::turboStats("Alpha"), -1), s.torque);
        EXPECT_FLOAT_EQ(record().Torque, s.torque);
    }
    // The fitted stages of all these categories stay stored side by side, although the torque stat
    // reflects just the last fit.
    EXPECT_EQ(store().readInt(keys::stageSelected(0, Performance::Clutch), -1), 1);
    EXPECT_EQ(store().readInt(keys::stageSelected(0, Performance::Nitrous), -1), 2);
    // None of the four fits touched the engine or the brakes, so their stats must not have been
    // written at all.
    EXPECT_FALSE(stored(keys::engineStats("Alpha")));
    EXPECT_FALSE(stored(keys::brakeStats("Alpha")));
}

TEST_F(PerformanceShopTest, LoadingRestoresTheStoredStatsIntoTheGaragesRecords) {
    // 300 is no sum of Bravo's base 260 and an engine stage (0, 10, 20 or 30), so finding it in
    // the record proves that the stored stat itself was used.
    store().writeFloat(keys::engineStats("Bravo"), 300);
    store().writeFloat(keys::turboStats("Bravo"), 480);
    store().writeInt(keys::stageSelected(1, Performance::Turbo), 3);
    build();
    selector->PerformanceScript = shop;
    frames(1);
    // Starting the shop loads the current car, Alpha. Bravo's record keeps its 260 until the
    // selector moves to it.
    EXPECT_FLOAT_EQ(record(1).HorsePower, 260) << "not loaded before the garage shows the car";
    selector->Next();
    EXPECT_EQ(shop->CarSelected, 1);
    EXPECT_FLOAT_EQ(record(1).HorsePower, 300);
    EXPECT_FLOAT_EQ(record(1).Torque, 480);
    EXPECT_FLOAT_EQ(record(1).BrakeTorque, 1800) << "no stored brake stat: the designer's value stays";
    EXPECT_EQ(shop->TurboLevelSelected, 3);
    EXPECT_FLOAT_EQ(shop->CarTorqueUI->value(), 480);
}

TEST_F(PerformanceShopTest, CarChangeKeepsTheCategoryAndShowsTheNewCarsStages) {
    store().writeInt(keys::stageSelected(1, Performance::Brake), 2);
    keys::writeFlag(store(), keys::stageUnlocked("Bravo", Performance::Brake, 3));
    build();
    frames(1);
    // These fields are set without a refresh, to leave the shop in the middle of browsing when the
    // car changes.
    shop->CategorySelected = 2;
    shop->BrakeLevelSelected = 3; // browsing Alpha's brakes
    shop->SetCarSelected(1);
    EXPECT_EQ(shop->CategorySelected, 2);
    EXPECT_EQ(shop->BrakeLevelSelected, 2) << "Bravo's fitted brake stage";
    EXPECT_EQ(shop->LevelText->text, "Stage 2");
    // Ownership is read stage by stage: the flag for stage 3 says nothing about stage 1, and
    // neither does the fitted stage 2.
    EXPECT_TRUE(shop->car[1].CarBrake[3].Bought);
    EXPECT_FALSE(shop->car[1].CarBrake[1].Bought);
    // Brake stage 2 is fitted but no brake stat is stored for Bravo, so the bar shows the plain
    // base 1800, not 2000.
    EXPECT_FLOAT_EQ(shop->CarBrakeUI->value(), 1800) << "Bravo's own bars";
}

TEST_F(PerformanceShopTest, PagingWrapsAndAChangeOfCategoryReturnsBrowsingToTheFittedStages) {
    store().writeInt(keys::stageSelected(0, Performance::Turbo), 2);
    build();
    frames(1);
    shop->PreviousLevel();
    // One step back from stage 0 wraps to the last stage, 3, with a price of 3 * 1000.
    EXPECT_EQ(shop->EngineLevelSelected, kStages - 1);
    EXPECT_EQ(shop->LevelText->text, "Stage 3");
    EXPECT_EQ(shop->PerformancePrice->text, "3000 $");
    EXPECT_TRUE(buy->active());
    shop->NextLevel();
    EXPECT_EQ(shop->EngineLevelSelected, 0);
    shop->NextLevel();
    EXPECT_EQ(shop->LevelText->text, "Stage 1");
    // Three paging steps have been made by now, and the key for the fitted stage must still be
    // missing rather than hold a 0.
    EXPECT_FALSE(stored(keys::stageSelected(0, Performance::Engine))) << "browsing writes nothing";
    EXPECT_FLOAT_EQ(record().HorsePower, 180) << "... and changes no stat";

    shop->NextCategory();
    EXPECT_EQ(shop->CategorySelected, 1);
    EXPECT_EQ(shop->EngineLevelSelected, 0) << "the browsed engine stage went back to the fitted one";
    EXPECT_EQ(shop->LevelText->text, "Stage 2") << "the turbo's fitted stage";
    EXPECT_EQ(shop->CategoryImageUI->sprite, "turbo");
    EXPECT_EQ(shop->NextCategoryImageUI->sprite, "brake");
    EXPECT_EQ(shop->PreviuosCategoryImageUI->sprite, "engine");
    // Two steps back from the turbo: 1 to 0, then from 0 round to 4, the nitrous. The picture for
    // the next category wraps as well, from 4 to the engine.
    shop->PreviousCategory();
    shop->PreviousCategory();
    EXPECT_EQ(shop->CategorySelected, 4);
    EXPECT_EQ(shop->NextCategoryImageUI->sprite, "engine");
}

TEST_F(PerformanceShopTest, PurchasePaysThenOwnsAndFitsAndARefusalFitsNothing) {
    struct Case {
        const char* name;
        int balance;
        bool autoInstall;
        bool bought;
        bool fitted;
    };
    // The stage under test costs 2000, so 2000 and 1999 sit on either side of the limit: the first
    // is accepted and leaves 0, the second is refused.
    const Case cases[] = {
        {"exactly the price leaves 0 and fits at once", 2000, true, true, true},
        {"without automatic fitting only owned", 9000, false, true, false},
        {"too little is refused", 1999, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own store and garage, or the stage bought in the first row would
        // still be owned in the next. GoogleTest's own SetUp ran before the loop, hence the extra
        // one after it.
        SetUp();
        store().writeInt(keys::kMoney, c.balance);
        build(c.autoInstall);
        frames(1);
        shop->CategorySelected = 0;
        // The stage is chosen through the field, without a refresh, so the purchase has to go by
        // the field and not by what the labels show.
        shop->EngineLevelSelected = 2;
        shop->BuyPerformance();
        const std::string flag = keys::stageUnlocked("Alpha", Performance::Engine, 2);
        EXPECT_EQ(store().readInt(keys::kMoney, -1), c.bought ? c.balance - 2000 : c.balance);
        EXPECT_EQ(stored(flag), c.bought);
        // The fallback -1 stands for a missing key, so a purchase without fitting must leave the
        // selection unwritten, not write 0.
        EXPECT_EQ(store().readInt(keys::stageSelected(0, Performance::Engine), -1), c.fitted ? 2 : -1);
        EXPECT_EQ(stored(keys::engineStats("Alpha")), c.fitted);
        EXPECT_FLOAT_EQ(record().HorsePower, c.fitted ? 200 : 180);
        EXPECT_EQ(notMoney->active(), !c.bought);
        // There is one audio source, so just one clip can be the current one: the fit sound takes
        // the place of the buy sound when the stage is fitted at once.
        EXPECT_EQ(playing(), c.fitted ? fitSounds[0].get() : c.bought ? buySound.get() : notMoneySound.get());
        EXPECT_EQ(fit->active(), c.bought);
        TearDown();
    }
    // Gives the framework's final TearDown a scene to take down.
    SetUp();
}

TEST_F(PerformanceShopTest, BadStoredStagesAndStatsFallBackWithOneLineEach) {
    // Valid stages are 0..3, so 7 lies past the end and -1 before the start; the good brake stage
    // 2 must survive next to them.
    store().writeInt(keys::stageSelected(0, Performance::Engine), 7);
    store().writeInt(keys::stageSelected(0, Performance::Clutch), -1);
    store().writeInt(keys::stageSelected(0, Performance::Brake), 2);
    store().writeFloat(keys::brakeStats("Alpha"), std::numeric_limits<float>::quiet_NaN());
    store().writeFloat(keys::engineStats("Alpha"), -50);
    build();
    frames(1);
    EXPECT_EQ(shop->EngineLevelSelected, 0);
    EXPECT_EQ(shop->ClutchLevelSelected, 0);
    EXPECT_EQ(shop->BrakeLevelSelected, 2);
    // An unusable stat is worked out again from the fitted stage, 1500 + 200 = 1700. A missing
    // stat is treated differently: there the base is kept as it is.
    EXPECT_FLOAT_EQ(record().BrakeTorque, 1500 + 200) << "base plus the fitted brake stage";
    EXPECT_FLOAT_EQ(record().HorsePower, 180) << "base plus the fitted (stock) engine stage";
    EXPECT_EQ(linesWith("TUNING: stored engine stage 7"), 1);
    EXPECT_EQ(linesWith("TUNING: stored clutch stage -1"), 1);
    EXPECT_EQ(linesWith("TUNING: stored Alpha_BrakeStats"), 1);
    EXPECT_EQ(linesWith("TUNING: stored Alpha_EngineStats"), 1);
    EXPECT_EQ(store().readInt(keys::stageSelected(0, Performance::Engine), -1), 7) << "nothing stored is rewritten";
}

TEST_F(PerformanceShopTest, ConsoleCallsCannotChargeTwiceOrFitForFree) {
    build();
    frames(1);
    shop->BuyPerformance(); // stage 0
    // The start money is not written to the store, so a missing money key shows that no purchase
    // went through.
    EXPECT_FALSE(stored(keys::kMoney));
    shop->EngineLevelSelected = 3;
    shop->FitPerformance(); // not bought
    EXPECT_FALSE(stored(keys::stageSelected(0, Performance::Engine)));
    EXPECT_FALSE(stored(keys::engineStats("Alpha")));
    // One line for buying the stage already owned and one for fitting the stage not owned.
    EXPECT_EQ(linesWith("TUNING: "), 2);
}

TEST_F(PerformanceShopTest, WithoutASelectorTheShopStillFitsAndStoresTheStat) {
    ownEverything("Alpha");
    build();
    // Destroyed before the first frame, so the shop finds no selector when it starts. The
    // fixture's selector pointer is dead from here on and record() must not be called; the checks
    // read the store instead.
    engine::destroyNow(*selector); // a scene that forgot the garage selector
    frames(1);
    EXPECT_EQ(linesWith("has no CarSelector"), 1);
    fitStage(1, 2);
    EXPECT_EQ(store().readInt(keys::stageSelected(0, Performance::Turbo), -1), 2);
    // Base 300 plus 40 for turbo stage 2. The base comes from the shop's own car list, so the sum
    // works without the selector.
    EXPECT_FLOAT_EQ(store().readFloat(keys::turboStats("Alpha"), -1), 340);
}

} // namespace
