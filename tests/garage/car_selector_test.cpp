/*
 * Drives a CarSelector through its public calls and scripted keys, then checks four outputs: the
 * labels and models shown, the save store, the sound played and the index each shop receives. A
 * test builds the garage, may adjust fields, and runs a frame so the selector starts and reads the
 * store. Values meant for the start therefore go into the store before that frame. Browsing
 * changes CarSelected in memory, while the stored index changes on a commit, so many checks
 * compare the two. Tests that loop over a table call SetUp and TearDown themselves, so one row's
 * store and log do not reach the next.
 */
#include "garage/car_selector.h"

#include <cmath>
#include <limits>
#include <utility>

#include "progress/money.h"
#include "progress/save_keys.h"
#include "garage_fixture.h"

using garage::CarSelector;
using garagetest::CarSpec;
using garagetest::GarageTest;
using garagetest::ShopDouble;

namespace keys = progress::keys;

TEST_F(GarageTest, FreshStoreShowsStartMoneyCarZeroAndEveryCarLocked) {
    buildGarage();
    frames(1);
    EXPECT_EQ(selector->TotalCar, 3);
    EXPECT_EQ(selector->CarSelected, 0);
    EXPECT_EQ(selector->MoneyText->text, "50000 $");
    EXPECT_EQ(shownModels(), "Alpha");
    // Prices in roster order. The third exceeds the start money of 50000, yet its Buy button is
    // expected too: the button follows ownership, not what the player can afford.
    const char* prices[] = {"20000 $", "40000 $", "60000 $"};
    // Car i is checked before Next() moves on, so i and the browsed index stay equal for 0, 1 and
    // 2. The last Next() wraps back to car 0.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(selector->CarName->text, selector->car[i].name);
        EXPECT_EQ(selector->Locked->text, "Locked");
        EXPECT_EQ(selector->CarPrice->text, prices[i]);
        EXPECT_TRUE(selector->Buy->active());
        EXPECT_FALSE(selector->Select->active());
        selector->Next();
    }
    // Showing and paging read the store; they never write it.
    EXPECT_FALSE(stored(keys::kMoney));
    EXPECT_FALSE(stored(keys::kCarSelected));
}

TEST_F(GarageTest, PagingWrapsAtBothEnds) {
    struct Case {
        const char* name;
        int cars;
        int start;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {"back from the first shows the last", 3, 0, false, 2},
        {"forward from the last shows the first", 3, 2, true, 0},
        {"forward in the middle", 3, 0, true, 1},
        {"back in the middle", 3, 2, false, 1},
        {"one car, back", 1, 0, false, 0},
        {"one car, forward", 1, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once for the whole test. The explicit call here and the
        // TearDown at the end of the loop body give every row its own garage and store.
        SetUp();
        // Takes the first c.cars entries of the shared roster. With one car, stepping either way
        // has to land on index 0 again, which catches a wrap that steps outside the list.
        buildGarage(std::vector<CarSpec>(garagetest::kThreeCars.begin(), garagetest::kThreeCars.begin() + c.cars));
        frames(1);
        // The starting index is set directly, and no frame runs before the checks. Name, model and
        // sound must therefore be brought up to date inside Next() or Previous() itself, not by a
        // later frame.
        selector->CarSelected = c.start;
        c.forward ? selector->Next() : selector->Previous();
        EXPECT_EQ(selector->CarSelected, c.expected);
        EXPECT_EQ(selector->CarName->text, selector->car[c.expected].name);
        EXPECT_EQ(shownModels(), selector->car[c.expected].name);
        EXPECT_EQ(playing(), buttonSound.get());
        // Paging is browsing: the index in memory moves, but the committed car in the store must
        // not follow it until the player selects or buys.
        EXPECT_FALSE(stored(keys::kCarSelected));
        TearDown();
    }
}

TEST_F(GarageTest, ArrowKeysPageOncePerPressOnlyWhenAllowed) {
    buildGarage();
    frames(1);
    // With the flag off the press must be ignored, and the three frames give it time to have an
    // effect. The same key is pressed again after the flag is set, so the flag is the one
    // difference between the two halves.
    engine::ScriptedInput::pressKey(engine::KeyCode::RightArrow);
    frames(3);
    EXPECT_EQ(selector->CarSelected, 0) << "CanKeyboardChange is off by default";

    selector->CanKeyboardChange = true;
    engine::ScriptedInput::pressKey(engine::KeyCode::RightArrow);
    frames(3);
    EXPECT_EQ(selector->CarSelected, 1);
    engine::ScriptedInput::key(engine::KeyCode::LeftArrow, true); // held for many frames
    frames(10);
    EXPECT_EQ(selector->CarSelected, 0);
}

TEST_F(GarageTest, RefusedPurchaseShowsPanelPlaysRefusalAndWritesNothing) {
    buildGarage();
    frames(1);
    selector->SetCarFromList(2); // 60000 against the start money of 50000
    selector->BuyFunc();
    EXPECT_TRUE(selector->NotMoney->active());
    EXPECT_EQ(playing(), notMoneySound.get());
    // A refusal leaves both copies of the balance alone: the Money field stays at 50000, and the
    // store still has no money key, because that 50000 is the start money and was not read from a
    // saved value.
    EXPECT_EQ(selector->Money, 50000);
    EXPECT_FALSE(selector->car[2].Unlocked);
    EXPECT_EQ(selector->Locked->text, "Locked");
    EXPECT_EQ(selector->CarPrice->text, "60000 $");
    EXPECT_TRUE(selector->Buy->active());
    EXPECT_FALSE(stored(keys::kMoney));
    EXPECT_FALSE(stored(keys::carUnlocked(2)));
    EXPECT_FALSE(stored(keys::kCarSelected));

    selector->NotMoneyBack();
    EXPECT_TRUE(selector->NotMoney->active()) << "closing the panel is the interface's own wiring";
    EXPECT_EQ(playing(), buttonSound.get());
}

// Tests the edge of the affordability check: a balance of 40000 against Bravo's 40000 must pass
// and leave 40000 - 40000 = 0. A strict "greater than" would refuse this purchase.
TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesZero) {
    struct Case {
        const char* name;
        bool autoBuy;
        bool committed;
    };
    const Case cases[] = {{"AutoBuyCar commits the car", true, true},
                          {"without AutoBuyCar it stays browsed", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Written before the garage is built, so the first frame already reads 40000 in place of
        // the start money.
        store().writeInt(keys::kMoney, 40000);
        buildGarage();
        selector->AutoBuyCar = c.autoBuy;
        frames(1);
        selector->Next();
        selector->BuyFunc();
        EXPECT_EQ(store().readInt(keys::kMoney, -1), 0);
        EXPECT_EQ(store().readInt(keys::carUnlocked(1), 0), 1);
        EXPECT_EQ(selector->MoneyText->text, "0 $");
        EXPECT_EQ(selector->Locked->text, "Unlocked");
        EXPECT_EQ(selector->CarPrice->text, "");
        EXPECT_FALSE(selector->Buy->active());
        EXPECT_TRUE(selector->Select->active());
        EXPECT_EQ(playing(), buySound.get()) << "the purchase sound replaces the selection's button sound";
        // Owning and committing are separate keys. Both rows store the unlock flag for car 1, but
        // the selected index is stored just when AutoBuyCar is on.
        EXPECT_EQ(stored(keys::kCarSelected), c.committed);

        // A restart: the car stays owned, the balance holds, and the committed car is shown.
        engine::detail::resetEngine();
        // The rebuilt selector has nothing but the store to go by. Without a committed index it
        // opens on car 0, even though car 1 is the one owned.
        buildGarage();
        frames(1);
        EXPECT_EQ(selector->CarSelected, c.committed ? 1 : 0);
        EXPECT_TRUE(selector->car[1].Unlocked);
        EXPECT_FALSE(selector->car[0].Unlocked);
        EXPECT_EQ(selector->MoneyText->text, "0 $");
        TearDown();
    }
}

TEST_F(GarageTest, PurchasePaysFromTheStoredBalanceNotTheLastShownOne) {
    buildGarage();
    frames(1);
    // Makes sure the selector holds 50000 in memory before the store changes behind its back;
    // without that gap between the two values the test would prove nothing.
    ASSERT_EQ(selector->Money, 50000);
    // Another component spent from the balance since the last refresh (the repair shop).
    store().writeInt(keys::kMoney, 5000);
    // BuyFunc must read the store again before it decides. Going by the remembered 50000, it would
    // sell the 20000 car and write 30000, undoing what the other component spent.
    selector->BuyFunc();
    EXPECT_TRUE(selector->NotMoney->active()) << "20000 is more than the 5000 left";
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 5000);
    // The second attempt uses the same selector without a refresh between: 25000 - 20000 = 5000. A
    // result of 30000 would mean the old 50000 was used.
    store().writeInt(keys::kMoney, 25000); // and the money code granted some
    selector->BuyFunc();
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 5000) << "the grant survives the purchase";
    EXPECT_TRUE(selector->car[0].Unlocked);
}

// A price below 0 would raise the balance (and the lowest int would overflow it): it is refused with
// one line, whatever the balance, and neither the balance nor the car changes hands.
TEST_F(GarageTest, NegativeCarPriceIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        int price;
        bool storedBalance; // a balance in the store, or the start money of a fresh one
    };
    const Case cases[] = {
        {"minus one on a fresh store", -1, false},
        {"minus the start money", -50000, true},
        {"the lowest int", std::numeric_limits<int>::min(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The row without a stored balance checks that a refusal does not create the money key. In
        // the stored rows 1000 must stay 1000; subtracting -50000 from it would give 51000.
        if (c.storedBalance) store().writeInt(keys::kMoney, 1000);
        buildGarage();
        frames(1);
        selector->car[1].price = c.price; // as a console `set` or a designer's typo leaves it
        selector->SetCarFromList(1);
        selector->BuyFunc();
        EXPECT_EQ(warningsWith("GARAGE: car 1 (Bravo) has the price " + std::to_string(c.price)), 1);
        // Counting the whole log, not just the matching warnings, shows that the refusal brings no
        // second message with it.
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_EQ(stored(keys::kMoney), c.storedBalance);
        // The -1 here is readInt's default and stands for a missing key. It is unrelated to the
        // price of -1 in the first row.
        EXPECT_EQ(store().readInt(keys::kMoney, -1), c.storedBalance ? 1000 : -1);
        EXPECT_FALSE(selector->car[1].Unlocked);
        EXPECT_FALSE(stored(keys::carUnlocked(1)));
        EXPECT_FALSE(stored(keys::kCarSelected)) << "AutoBuyCar must not select an unbought car";
        EXPECT_FALSE(selector->NotMoney->active()) << "not a lack of money";
        EXPECT_TRUE(selector->Buy->active());
        TearDown();
    }
}

// Zero is the lowest price that is still accepted: a balance of 0 covers a price of 0, and the
// empty log shows that it is not treated like a negative price.
TEST_F(GarageTest, FreeCarIsBoughtWithoutTouchingTheBalance) {
    store().writeInt(keys::kMoney, 0);
    buildGarage();
    frames(1);
    selector->car[0].price = 0;
    selector->BuyFunc();
    EXPECT_TRUE(selector->car[0].Unlocked);
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 0);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(GarageTest, StartMoneyOtherThanTheSharedStartBalanceIsReported) {
    buildGarage();
    // Set after the build but before the first frame, since the comparison with the shared start
    // balance is made while the selector starts.
    selector->StartMoney = 30000;
    frames(1);
    EXPECT_EQ(selector->MoneyText->text, "30000 $") << "the garage still shows its own field";
    EXPECT_EQ(warningsWith("GARAGE: Garage StartMoney 30000 differs from the start balance"), 1);

    // The second half needs an empty log and an untouched StartMoney, so the fixture is torn down
    // and set up again. TearDown comes first here because the first half has left a garage
    // standing.
    TearDown();
    SetUp();
    buildGarage();
    frames(1);
    EXPECT_EQ(selector->StartMoney, progress::kStartMoney);
    EXPECT_TRUE(logLines.empty()) << "the default agrees with every other reader";
}

TEST_F(GarageTest, FlagHoldingTwoCountsAsNotOwned) {
    // Ownership means that the flag equals 1, not that it is nonzero. Car 0 gets 2 and car 1 gets
    // 1, so both readings are compared in one garage.
    store().writeInt(keys::carUnlocked(0), 2);
    store().writeInt(keys::carUnlocked(1), 1);
    buildGarage();
    frames(1);
    EXPECT_FALSE(selector->car[0].Unlocked);
    EXPECT_TRUE(selector->car[1].Unlocked);
    EXPECT_EQ(selector->Locked->text, "Locked");
    selector->BuyFunc();
    // No balance was stored, so the purchase starts from 50000 and leaves 30000. It also replaces
    // the odd flag value 2 with a proper 1.
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 30000);
    EXPECT_EQ(store().readInt(keys::carUnlocked(0), 0), 1);
}

TEST_F(GarageTest, BackReturnsToTheCommittedCarAndHandsItOverAgain) {
    // The committed index and its unlock flag go in before the build, so the garage opens on car 2
    // and Back has somewhere other than car 0 to return to.
    store().writeInt(keys::kCarSelected, 2);
    store().writeInt(keys::carUnlocked(2), 1);
    buildGarage(garagetest::kThreeCars, /*withShops=*/true);
    frames(1);
    EXPECT_EQ(selector->CarSelected, 2);
    EXPECT_TRUE(details->received.empty()) << "the start does not hand over; shops take the index themselves";

    selector->Next();
    EXPECT_EQ(selector->CarSelected, 0);
    selector->BackFunc();
    EXPECT_EQ(selector->CarSelected, 2);
    EXPECT_EQ(shownModels(), "Charlie");
    EXPECT_EQ(selector->Locked->text, "Unlocked");
    EXPECT_EQ(playing(), buttonSound.get());
    for (ShopDouble* shop : {details, color, body, performance, decals}) {
        SCOPED_TRACE(shop->label);
        // One entry comes from Next(), which wrapped from 2 to 0, and one from BackFunc(), which
        // went back to the stored 2. No frame runs in between, so both were handed over within the
        // calls.
        ASSERT_EQ(shop->received.size(), 2u);
        EXPECT_EQ(shop->received[0].index, 0);
        EXPECT_EQ(shop->received[1].index, 2);
    }
}

TEST_F(GarageTest, ZeroLatencyHandsOverInTheSameFrameStanceFirst) {
    buildGarage(garagetest::kThreeCars, true);
    frames(1);
    const float pageTime = engine::Time::time();
    selector->Previous();
    // Starts below the first order number so that the first shop passes. Each later shop must then
    // have a higher number than the one before, which fixes the order as details, color, body,
    // performance, decals.
    int order = -1;
    for (ShopDouble* shop : {details, color, body, performance, decals}) {
        SCOPED_TRACE(shop->label);
        ASSERT_EQ(shop->received.size(), 1u);
        EXPECT_EQ(shop->received[0].index, 2);
        // No frame runs after Previous(), so the time stamp must equal pageTime exactly. A
        // hand-over put off to the next frame would carry a later time.
        EXPECT_EQ(shop->received[0].time, pageTime);
        EXPECT_GT(shop->received[0].order, order);
        order = shop->received[0].order;
    }
}

TEST_F(GarageTest, StagedHandOverServesOneShopPerWait) {
    buildGarage(garagetest::kThreeCars, true);
    selector->LatencyTime = 0.5f;
    frames(1);
    const float pageTime = engine::Time::time();
    selector->Next();
    // Even the first shop waits. With 0.5 s per step the five are due at 0.5, 1.0, 1.5, 2.0 and
    // 2.5 s after paging, and the 180 frames that follow cover 3 s.
    EXPECT_TRUE(details->received.empty());
    frames(60 * 3);
    const float frame = 1.0f / 60.0f;
    float expected = pageTime;
    for (ShopDouble* shop : {details, color, body, performance, decals}) {
        SCOPED_TRACE(shop->label);
        expected += 0.5f;
        ASSERT_EQ(shop->received.size(), 1u);
        EXPECT_EQ(shop->received[0].index, 1);
        // Resumed in the first frame at or after the wait's end.
        EXPECT_GE(shop->received[0].time, expected - 1e-4f);
        // The upper bound allows one frame of 1/60 s, because a wait can end between two frames.
        // The 1e-4 absorbs float rounding in the summed frame times.
        EXPECT_LT(shop->received[0].time, expected + frame + 1e-4f);
    }
}

TEST_F(GarageTest, StagedHandOverKeepsItsScheduleAcrossEmptySlots) {
    // An empty slot skips its shop, not its wait: the paint shop still changes car at 1.0 s and the
    // performance shop at 2.0 s when the stance tuning and the body-kit shop are missing.
    buildGarage(garagetest::kThreeCars, true);
    selector->DetailsScript = nullptr;
    selector->BodyScript = nullptr;
    selector->LatencyTime = 0.5f;
    frames(1);
    const float pageTime = engine::Time::time();
    selector->Next();
    frames(60 * 3);
    const float frame = 1.0f / 60.0f;
    // Offsets from the page call, the same as with all five shops present. If an empty slot
    // dropped its wait as well, color would be served at 0.5 s instead of 1.0 s.
    const std::pair<ShopDouble*, float> served[] = {{color, 1.0f}, {performance, 2.0f}, {decals, 2.5f}};
    for (const auto& [shop, after] : served) {
        SCOPED_TRACE(shop->label);
        ASSERT_EQ(shop->received.size(), 1u);
        EXPECT_GE(shop->received[0].time, pageTime + after - 1e-4f);
        EXPECT_LT(shop->received[0].time, pageTime + after + frame + 1e-4f);
    }
    // These two doubles still exist in the garage but are no longer wired into the selector, so
    // they must stay empty.
    EXPECT_TRUE(details->received.empty());
    EXPECT_TRUE(body->received.empty());
}

TEST_F(GarageTest, StagedHandOverPassesTheIndexBrowsedAtEachStep) {
    buildGarage(garagetest::kThreeCars, true);
    selector->LatencyTime = 0.5f;
    frames(1);
    selector->Next(); // routine A: stance at 0.5, paint at 1.0, ...
    frames(45);       // 0.75 s
    selector->Next(); // routine B, A keeps running
    // Four more seconds let both routines finish. B starts at 0.75 s and reaches its fifth shop at
    // 0.75 + 2.5 = 3.25 s.
    frames(60 * 4);
    // Stance: A's step at 0.5 (car 1), B's at 1.25 (car 2). Paint: A's step at 1.0 already sees car 2.
    ASSERT_EQ(details->received.size(), 2u);
    EXPECT_EQ(details->received[0].index, 1);
    EXPECT_EQ(details->received[1].index, 2);
    ASSERT_EQ(color->received.size(), 2u);
    EXPECT_EQ(color->received[0].index, 2);
    // Two entries show that B did not cancel A: A reaches this shop at 2.0 s and B at 2.75 s.
    EXPECT_EQ(performance->received.size(), 2u);
}

TEST_F(GarageTest, StatSlidersEaseTowardsTheShownCar) {
    struct Case {
        const char* name;
        float dt;
        int frames;
    };
    const Case cases[] = {{"60 fps for one second", 1.0f / 60.0f, 60}, {"30 fps for one second", 1.0f / 30.0f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        buildGarage();
        frames(1, c.dt); // starts; the first onFrame already moves the bars one step
        // The bars are set to 0 after the first step, so the formula below can assume a known
        // starting point.
        selector->CarHpUI->setValue(0);
        selector->CarTorqueUI->setValue(0);
        selector->CarBrakeUI->setValue(0);
        frames(c.frames, c.dt);
        // Each frame closes 3 * dt of the remaining gap, so after n frames (1 - 3 * dt)^n of it is
        // left. At 60 fps that is 0.95^60, about 0.046; at 30 fps it is 0.9^30, about 0.042. Both
        // come close to exp(-3), about 0.050, so the speed hardly depends on the frame rate.
        const float share = 1.0f - std::pow(1.0f - 3.0f * c.dt, static_cast<float>(c.frames));
        EXPECT_NEAR(selector->CarHpUI->value(), 180 * share, 1e-2f);
        EXPECT_NEAR(selector->CarTorqueUI->value() / 300, share, 1e-4f);
        EXPECT_NEAR(selector->CarBrakeUI->value() / 1500, share, 1e-4f);
        EXPECT_NEAR(share, 1.0f - std::exp(-3.0f), 0.01f) << "about 95 % within a second";

        // A changed stat (the performance shop fits a stage) is followed from where the bar stands.
        selector->car[0].HorsePower = 400;
        // At 60 fps the bar stands near 171.7 here, and one frame adds 5 % of the gap to 400,
        // about 11.4. Starting over from 0 would give 20 instead.
        const float from = selector->CarHpUI->value();
        frames(1, c.dt);
        EXPECT_NEAR(selector->CarHpUI->value(), from + (400 - from) * 3 * c.dt, 1e-3f);
        TearDown();
    }
}

TEST_F(GarageTest, LongFrameMovesABarAtMostToItsTarget) {
    buildGarage();
    frames(1);
    selector->CarHpUI->setValue(0);
    // Without the limit the step would be 1.5 times the gap and aim at 270 for a car with 180.
    frames(1, 0.5f); // t = 3 * 0.5 is limited to 1
    EXPECT_EQ(selector->CarHpUI->value(), 180);
}

TEST_F(GarageTest, IndexOutsideTheRosterFallsBackToCarZeroWithOneLine) {
    struct Case {
        const char* name;
        int stored;
    };
    // Valid indices for three cars are 0 to 2, so 3 is the first one past the end and tests the
    // comparison itself.
    const Case cases[] = {{"past the end", 7}, {"exactly the count", 3}, {"negative", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        store().writeInt(keys::kCarSelected, c.stored);
        buildGarage(garagetest::kThreeCars, true);
        // Three frames, so that a warning repeated per frame would raise the counts below above 1.
        frames(3);
        EXPECT_EQ(selector->CarSelected, 0);
        EXPECT_EQ(shownModels(), "Alpha");
        EXPECT_EQ(selector->CarName->text, "Alpha");
        EXPECT_EQ(warningsWith("GARAGE: stored CarSelected " + std::to_string(c.stored)), 1);
        EXPECT_EQ(static_cast<int>(logLines.size()), 1);
        EXPECT_EQ(store().readInt(keys::kCarSelected, 0), c.stored) << "the fallback writes nothing";
        // Back reads the stored index again: the same fallback, and the shops get car 0.
        selector->BackFunc();
        EXPECT_EQ(selector->CarSelected, 0);
        EXPECT_EQ(details->received.back().index, 0);
        TearDown();
    }
}

TEST_F(GarageTest, OutOfRosterArgumentsAndFieldsFallBackToCarZero) {
    buildGarage(garagetest::kThreeCars, true);
    frames(1);
    selector->SetCarFromList(9);
    EXPECT_EQ(selector->CarSelected, 0);
    // The corrected index is what gets handed over: the shops receive 0 and do not see the 9.
    EXPECT_EQ(details->received.back().index, 0);
    EXPECT_EQ(warningsWith("GARAGE: SetCarFromList 9"), 1);

    selector->CarSelected = 42; // a console `set`
    // Nothing is called after the field changes, so the selector has to notice the bad index
    // during a frame. Two frames with one warning show that the index was put right the first
    // time.
    frames(2);
    EXPECT_EQ(selector->CarSelected, 0);
    EXPECT_EQ(warningsWith("GARAGE: CarSelected 42"), 1);
    selector->BuyFunc();
    EXPECT_TRUE(selector->car[0].Unlocked);
}

TEST_F(GarageTest, EmptyRosterShowsOnlyTheBalance) {
    buildGarage({}, true);
    frames(2);
    selector->Next();
    selector->Previous();
    selector->BuyFunc();
    // With no cars there is no index to wrap, buy or commit. Each call must return without
    // touching the list, the store or the shops, while the balance label still works.
    selector->SelectFunc();
    EXPECT_EQ(selector->TotalCar, 0);
    EXPECT_EQ(selector->MoneyText->text, "50000 $");
    EXPECT_FALSE(stored(keys::kMoney));
    EXPECT_FALSE(stored(keys::kCarSelected));
    EXPECT_TRUE(details->received.empty());
}

TEST_F(GarageTest, ShopWithoutSetCarSelectedIsReportedOnceAndSkipped) {
    buildGarage(garagetest::kThreeCars, true);
    selector->ColorScript = &garage->addComponent<engine::Text>(); // wrong component in the slot
    frames(1);
    selector->Next();
    selector->Next();
    // Next() is called twice and tries the wrong component twice, yet the warning comes once.
    // Body, which follows color in the order, still gets both indices.
    EXPECT_EQ(warningsWith("GARAGE: ColorScript (Text) has no operation SetCarSelected"), 1);
    EXPECT_EQ(body->received.size(), 2u) << "the shops after it are still served";
}

TEST_F(GarageTest, SelectCommitsTheBrowsedCarWithoutHandingOver) {
    buildGarage(garagetest::kThreeCars, true);
    frames(1);
    selector->SetCarFromList(1);
    EXPECT_EQ(source->clip, nullptr) << "browsing from the list makes no sound";
    selector->SelectFunc();
    EXPECT_EQ(store().readInt(keys::kCarSelected, -1), 1);
    EXPECT_EQ(playing(), buttonSound.get());
    // The single entry comes from SetCarFromList(1). SelectFunc() adds none, since the shops
    // already have the car that is being committed.
    EXPECT_EQ(details->received.size(), 1u);
    EXPECT_EQ(shownModels(), "Bravo");
}
