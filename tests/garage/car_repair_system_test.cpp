/*
 * Tests the repair shop against a real selector and store: which cars count as damaged, what a
 * repair costs, and what it writes. A test puts conditions and money into the store, calls
 * buildShop(), adjusts the repair list if needed and then runs a frame, in which the shop takes up
 * the selected car and refreshes its labels and panels. Only after that does Repair() have a car
 * and a damage level to work with. Results are checked in the store, on the repair records and by
 * the sound now playing.
 */
#include "garage/car_repair_system.h"

#include <limits>

#include "progress/save_keys.h"
#include "garage_fixture.h"

using garage::CarRepairSystem;
using garagetest::GarageTest;

namespace keys = progress::keys;

namespace {

class RepairTest : public GarageTest {
protected:
    // The garage object with the repair shop after the selector; prices per level 1000, 2500, 6000.
    void buildShop() {
        buildGarage();
        repair = &garage->addComponent<CarRepairSystem>();
        engine::SceneObject& ui = *engine::findObject("Canvas");
        repair->CarDamaged = &engine::SceneObject::create("DamagePanel", &ui);
        repair->CarDamaged->setActive(false);
        repair->MainMenu = &engine::SceneObject::create("MainMenu", &ui);
        repair->PlayerMoney = &widget<engine::Text>("PlayerMoney", &ui);
        repair->RepairPrice = &widget<engine::Text>("RepairPrice", &ui);
        repair->ButtonSound = buttonSound;
        repair->RepairSound = repairSound;
        repair->NotMoneySound = notMoneySound;
        // Prices grow with the position in the roster, so a wrong index shows up as a wrong price:
        // the second car pays 2000, 5000 and 12000, the third 3000, 7500 and 18000.
        int scale = 1;
        for (const auto& car : selector->car) {
            CarRepairSystem::Cars c;
            c.CarName = car.name;
            c.DamagePrice = {1000 * scale, 2500 * scale, 6000 * scale};
            // The damage object hangs under the car's own object and starts hidden, so a case that
            // finds it active knows the shop switched it on.
            c.Damage = &engine::SceneObject::create("Damage", car.carObj.get());
            c.Damage->setActive(false);
            repair->Car.push_back(c);
            ++scale;
        }
    }
    bool displayOpen() const { return repair->CarDamaged->active(); }

    // Null until buildShop() has run; SetUp() does not build the shop, so that a test can fill the
    // store first.
    CarRepairSystem* repair = nullptr;
};

} // namespace

TEST_F(RepairTest, FreshStoreReadsIntactAndShowsTheLevelZeroPrice) {
    buildShop();
    frames(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        selector->SetCarFromList(i);
        // The shop follows the selector during a frame, so a new selection shows in its fields
        // only after this.
        frames(1);
        EXPECT_EQ(repair->CarSelected, i);
        EXPECT_EQ(repair->Car[i].CarLife, 100);
        EXPECT_FALSE(displayOpen());
        EXPECT_TRUE(repair->MainMenu->active());
        EXPECT_EQ(repair->RepairPrice->text, std::to_string(1000 * (i + 1)));
        EXPECT_EQ(repair->PlayerMoney->text, "50000") << "the same start balance the garage shows";
    }
}

TEST_F(RepairTest, StoredConditionSetsDisplayAndDamageLevel) {
    struct Case {
        float life;
        bool open;
        int level;
        const char* price;
    };
    // The values sit on both sides of each limit. The display opens below 90: 89.5 opens it, 90
    // does not. Level 1 starts at exactly 50 and level 2 at exactly 25, so 50.01 still pays the
    // level 0 price and 25.5 the level 1 price.
    const Case cases[] = {
        {89.5f, true, 0, "1000"}, {50.01f, true, 0, "1000"}, {50, true, 1, "2500"},  {25.5f, true, 1, "2500"},
        {25, true, 2, "6000"},    {0, true, 2, "6000"},      {90, false, 0, "1000"}, {100, false, 0, "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        SetUp();
        store().writeFloat(keys::life("Alpha"), c.life);
        buildShop();
        frames(1);
        EXPECT_EQ(repair->Car[0].CarLife, c.life);
        EXPECT_EQ(displayOpen(), c.open);
        EXPECT_EQ(repair->Car[0].Damage->active(), c.open);
        EXPECT_EQ(repair->MainMenu->active(), !c.open);
        EXPECT_EQ(repair->DamageLevel, c.level);
        EXPECT_EQ(repair->RepairPrice->text, c.price);
        TearDown();
    }
}

TEST_F(RepairTest, ConditionBelowZeroKeepsTheLastLevel) {
    store().writeFloat(keys::life("Alpha"), 40);
    store().writeFloat(keys::life("Bravo"), -5);
    buildShop();
    frames(1);
    // Alpha's 40 sets level 1, the value that has to survive the move to Bravo.
    EXPECT_EQ(repair->DamageLevel, 1);
    selector->Next();
    frames(1);
    EXPECT_TRUE(displayOpen());
    // A condition of -5 opens the display but falls in no level's band, so the level from the
    // previous car stays while the price comes from Bravo's own list.
    EXPECT_EQ(repair->DamageLevel, 1);
    EXPECT_EQ(repair->RepairPrice->text, "5000") << "Bravo's level-1 price";
}

TEST_F(RepairTest, DisplayStaysOpenWhenTheSelectorMovesToAnIntactCar) {
    store().writeFloat(keys::life("Alpha"), 10);
    buildShop();
    frames(1);
    ASSERT_TRUE(displayOpen());
    selector->Next(); // Bravo is intact
    frames(1);
    EXPECT_EQ(repair->CarSelected, 1);
    EXPECT_TRUE(displayOpen());
    // An intact car sets no new level either: 2 is left from Alpha's condition of 10.
    EXPECT_EQ(repair->DamageLevel, 2);
    repair->Back();
    EXPECT_FALSE(displayOpen());
    EXPECT_FALSE(repair->MainMenu->active()) << "Back hides the main menu too; the interface shows it again";
    EXPECT_EQ(playing(), buttonSound.get());
}

TEST_F(RepairTest, RepairWithExactlyThePriceLeavesZeroAndStoresIntact) {
    store().writeFloat(keys::life("Alpha"), 30);
    // A condition of 30 is level 1, which costs Alpha 2500, so this balance is just enough.
    store().writeInt(keys::kMoney, 2500);
    buildShop();
    frames(1);
    repair->Repair();
    // The fallback of -1 tells a stored 0 from a balance that is missing.
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 0);
    EXPECT_EQ(store().readFloat(keys::life("Alpha"), -1), 100);
    EXPECT_EQ(repair->Car[0].CarLife, 100);
    EXPECT_EQ(playing(), repairSound.get());
    EXPECT_TRUE(displayOpen()) << "the repair leaves the display to Back";
    EXPECT_EQ(repair->PlayerMoney->text, "2500") << "the label keeps the balance read before paying";
}

TEST_F(RepairTest, SecondPressOnTheStillOpenPanelChargesNothing) {
    store().writeFloat(keys::life("Alpha"), 30);
    store().writeInt(keys::kMoney, 10000);
    buildShop();
    frames(1);
    repair->Repair();
    ASSERT_EQ(store().readInt(keys::kMoney, -1), 7500);
    repair->Repair(); // the panel is still open: the player presses again
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 7500) << "an intact car is not repaired, nor paid for, twice";
}

TEST_F(RepairTest, RepairWithTooLittleMoneyPlaysTheRefusalAndWritesNothing) {
    store().writeFloat(keys::life("Alpha"), 30);
    // One short of the price, the nearest balance that must be refused.
    store().writeInt(keys::kMoney, 2499);
    buildShop();
    frames(1);
    repair->Repair();
    EXPECT_EQ(playing(), notMoneySound.get());
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 2499);
    EXPECT_EQ(store().readFloat(keys::life("Alpha"), -1), 30);
    EXPECT_EQ(repair->Car[0].CarLife, 30);
}

TEST_F(RepairTest, FreshStorePaysTheRepairFromTheStartBalance) {
    store().writeFloat(keys::life("Alpha"), 30); // a dented car, but no balance written yet
    buildShop();
    frames(1);
    // Showing the start balance must not store it; the key first appears when the repair writes
    // 50000 - 2500 = 47500.
    ASSERT_FALSE(stored(keys::kMoney));
    EXPECT_EQ(repair->PlayerMoney->text, "50000");
    EXPECT_EQ(selector->MoneyText->text, "50000 $") << "both show one balance";
    repair->Repair();
    EXPECT_EQ(playing(), repairSound.get());
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 50000 - 2500);
    EXPECT_EQ(store().readFloat(keys::life("Alpha"), -1), 100);
}

// A repair price below 0 would pay the player for the repair: refused with one line, nothing written.
TEST_F(RepairTest, NegativeRepairPriceIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        int price;
        bool storedBalance;
    };
    // The lowest int is included because it has no positive counterpart, so negating it or
    // subtracting it from a balance would overflow. The fresh store checks that a refusal does not
    // write the start balance either.
    const Case cases[] = {
        {"minus one on a fresh store", -1, false},
        {"minus a fortune", -1000000, true},
        {"the lowest int", std::numeric_limits<int>::min(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        store().writeFloat(keys::life("Alpha"), 30);
        if (c.storedBalance) store().writeInt(keys::kMoney, 1000);
        buildShop();
        repair->Car[0].DamagePrice[1] = c.price; // level 1: condition 30
        frames(1);
        repair->Repair();
        EXPECT_EQ(warningsWith("GARAGE: Alpha has the repair price " + std::to_string(c.price)), 1);
        // Counts the whole log, so a second message of another kind would fail as well.
        EXPECT_EQ(logLines.size(), 1u);
        // On the fresh store the fallback -1 comes back, which shows that no balance was written.
        EXPECT_EQ(store().readInt(keys::kMoney, -1), c.storedBalance ? 1000 : -1);
        EXPECT_EQ(store().readFloat(keys::life("Alpha"), -1), 30) << "the car stays damaged";
        EXPECT_EQ(repair->Car[0].CarLife, 30);
        EXPECT_EQ(playing(), nullptr) << "neither the repair nor the refusal sound";
        TearDown();
    }
}

TEST_F(RepairTest, RepairReadsTheBalanceAfresh) {
    // The selector spent money after the shop loaded: the repair must not pay from the stale balance.
    store().writeFloat(keys::life("Alpha"), 30);
    store().writeInt(keys::kMoney, 3000);
    buildShop();
    frames(1);
    // The 3000 seen when the shop loaded would cover the price of 2500; the 100 now in the store
    // does not.
    store().writeInt(keys::kMoney, 100);
    repair->Repair();
    EXPECT_EQ(playing(), notMoneySound.get());
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 100);
}

// The condition is keyed by the repair list's name: two records of one name share one condition.
TEST_F(RepairTest, RepairListNamesThatShareAConditionAreReportedAtStart) {
    buildShop();
    // Renamed before the first frame, because the list is checked for shared names when the shop
    // starts.
    repair->Car[2].CarName = "Alpha";
    frames(1);
    EXPECT_EQ(warningsWith("GARAGE: repair list of Garage: cars 0 and 2 are both named \"Alpha\""), 1);
    EXPECT_EQ(logLines.size(), 1u);

    // The fixture is closed and opened again by hand to get an empty log and a list with its own
    // names.
    TearDown();
    SetUp();
    buildShop();
    frames(1);
    EXPECT_TRUE(logLines.empty()) << "distinct names: nothing to report";
}

// Each record's condition is its own: the index half of the pairing selects the record, the name
// half the key.
TEST_F(RepairTest, RepairRestoresTheConditionUnderTheShownCarsName) {
    store().writeFloat(keys::life("Alpha"), 30);
    store().writeFloat(keys::life("Bravo"), 30);
    store().writeInt(keys::kMoney, 100000);
    buildShop();
    frames(1);
    selector->SetCarFromList(1);
    // Without this frame the shop would still hold car 0, and Repair() would charge for Alpha.
    frames(1);
    repair->Repair();
    EXPECT_EQ(store().readFloat(keys::life(progress::CarIdentity{1, "Bravo"}), -1), 100);
    EXPECT_EQ(store().readFloat(keys::life("Alpha"), -1), 30) << "car 0 was not the one repaired";
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 100000 - 5000) << "Bravo's level-1 price";
}

TEST_F(RepairTest, CarWithoutRepairDataOrPricesRepairsNothing) {
    store().writeFloat(keys::life("Charlie"), 10);
    store().writeInt(keys::kMoney, 100000);
    buildShop();
    // Removes Charlie's record, index 2, while the selector still offers that car.
    repair->Car.pop_back();          // the repair list is shorter than the roster
    repair->Car[1].DamagePrice = {}; // and Bravo has no prices
    store().writeFloat(keys::life("Bravo"), 10);
    frames(1);
    selector->SetCarFromList(2);
    // Several frames and a Repair() on the same car must still give one warning, not one per
    // frame.
    frames(3);
    repair->Repair();
    EXPECT_EQ(warningsWith("GARAGE: car 2 has no repair data"), 1);
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 100000);
    selector->SetCarFromList(1);
    frames(1);
    repair->Repair();
    EXPECT_EQ(warningsWith("GARAGE: Bravo has no repair price"), 1);
    EXPECT_EQ(store().readInt(keys::kMoney, -1), 100000);
    // The money is ample, so it is the missing price alone that stops the repair and leaves the
    // condition at 10.
    EXPECT_EQ(store().readFloat(keys::life("Bravo"), -1), 10);
}
