/*
 * Checks which body parts and plate text a car shows once its tuning component has run. A test
 * first writes any stored choices or seeds the random generator, builds a car with makeCar(),
 * steps frames so the component applies its choice, then reads the active flags of the part
 * objects. makeCar() also fills `parts`, so shown() describes the car built last. Lists go by
 * position: 0 to 5 are the categories, 6 to 9 the wheels, which share one index.
 */
#include "tuning/tuning_loader.h"

#include "progress/save_keys.h"
#include "tuning/random_tuning.h"
#include "tuning_fixture.h"

namespace {

using engine::SceneObject;
using tuning::PartList;
using tuningtest::TuningTest;
namespace keys = progress::keys;
using progress::keys::BodyKit;

// A car model with `count[i]` part objects in each of the ten lists (six categories, four wheels).
class BodyKitTest : public TuningTest {
protected:
    // Same order as `lists` in makeCar(); failing checks take their list name from here, so the
    // two must change together.
    static constexpr const char* kLists[10] = {"FrontBumpers", "RearBumpers", "SideSkirts", "Hoods",   "Roofs",
                                               "spoilers",     "WheelFR",     "WheelRR",    "WheelFL", "WheelRL"};

    // Only a TuningLoader gets a car number and a plate, so `carNumber` has no effect for
    // RandomTuning.
    template <class Kit> Kit& makeCar(std::array<int, 10> count, int carNumber = 0) {
        car = &SceneObject::create("Car");
        Kit& kit = car->addComponent<Kit>();
        if constexpr (std::is_same_v<Kit, tuning::TuningLoader>) {
            kit.CarNumber = carNumber;
            SceneObject& plate = SceneObject::create("Plate", car);
            auto& text = plate.addComponent<engine::Text3D>();
            text.text = "BUILT";
            kit.PlateText = &text;
        }
        PartList* lists[10] = {&kit.FrontBumpers, &kit.RearBumpers, &kit.SideSkirts, &kit.Hoods,   &kit.Roofs,
                               &kit.spoilers,     &kit.WheelFR,     &kit.WheelRR,    &kit.WheelFL, &kit.WheelRL};
        for (int l = 0; l < 10; ++l) {
            SceneObject& group = SceneObject::create(kLists[l], car);
            for (int p = 0; p < count[l]; ++p) lists[l]->push_back(&SceneObject::create(std::to_string(p), &group));
            parts[l] = lists[l];
        }
        return kit;
    }
    // The text the car's plate object shows, found by its path rather than through the loader's
    // PlateText: a loader that wrote to another Text3D would otherwise pass.
    static std::string shownPlate() {
        SceneObject* plate = engine::findObject("Car/Plate");
        const engine::Text3D* text = plate ? plate->getComponent<engine::Text3D>() : nullptr;
        return text ? text->text : "<no plate>";
    }
    // Index of the one active part of list `l`; -1 when none, -2 when more than one.
    int shown(int l) const {
        // Goes from -1 to the first active part's index, then to -2 at the second and stays there:
        // with parts 0, 1 and 2 active it runs 0, -2, -2.
        int found = -1;
        for (size_t p = 0; p < parts[l]->size(); ++p)
            if ((*parts[l])[p]->active()) found = found == -1 ? static_cast<int>(p) : -2;
        return found;
    }

    SceneObject* car = nullptr;
    PartList* parts[10] = {};
};

TEST_F(BodyKitTest, FreshStoreShowsPartZeroEverywhereAndThePlateZUK) {
    auto& loader = makeCar<tuning::TuningLoader>({3, 3, 2, 4, 2, 3, 2, 2, 2, 2});
    frames(1);
    for (int l = 0; l < 10; ++l) EXPECT_EQ(shown(l), 0) << kLists[l];
    EXPECT_EQ(loader.PlateTextLoaded, "ZUK");
    EXPECT_EQ(shownPlate(), "ZUK");
    // Absent keys count as the stock choice, not as a fault, so nothing may be logged.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BodyKitTest, StoredIndicesOfItsOwnCarSelectTheParts) {
    constexpr int kCar = 4;
    engine::SaveStore& store = engine::saveStore();
    // Every index fits its list, such as hood 3 in a list of four; the last entry is the single
    // wheel index expected on lists 6 to 9.
    const int fitted[7] = {2, 1, 1, 3, 1, 2, 1};
    for (int c = 0; c < 7; ++c) store.writeInt(keys::partSelected(kCar, static_cast<BodyKit>(c)), fitted[c]);
    store.writeString(keys::plateText(kCar), "RVL 42");
    store.writeInt(keys::partSelected(kCar + 1, static_cast<BodyKit>(3)), 0); // a neighbour's key is not ours
    store.writeString(keys::plateText(kCar - 1), "OTHER");

    auto& loader = makeCar<tuning::TuningLoader>({3, 3, 2, 4, 2, 3, 2, 2, 2, 2}, kCar);
    frames(1);
    for (int l = 0; l < 6; ++l) EXPECT_EQ(shown(l), fitted[l]) << kLists[l];
    for (int l = 6; l < 10; ++l) EXPECT_EQ(shown(l), 1) << kLists[l];
    EXPECT_EQ(loader.HoodSelected, 3);
    EXPECT_EQ(loader.WheelSelected, 1);
    EXPECT_EQ(shownPlate(), "RVL 42");
}

TEST_F(BodyKitTest, EmptyListsAreSkippedAndTheRestStillShows) {
    engine::saveStore().writeInt(keys::partSelected(0, static_cast<BodyKit>(3)), 1);
    engine::saveStore().writeInt(keys::partSelected(0, static_cast<BodyKit>(4)), 1); // a roof the template has none of
    makeCar<tuning::TuningLoader>({2, 2, 2, 2, 0, 2, 2, 2, 2, 2});
    frames(1);
    EXPECT_EQ(shown(3), 1);
    EXPECT_EQ(shown(4), -1);
    // The spoilers come after the empty roof list, so this fails if the pass stops there.
    EXPECT_EQ(shown(5), 0);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BodyKitTest, NoFrontLeftWheelsLeavesEveryWheelAsBuilt) {
    engine::saveStore().writeInt(keys::partSelected(0, static_cast<BodyKit>(6)), 1);
    // List 8, WheelFL, is empty; the stored design 1 would fit the other three, yet they must stay
    // untouched with both designs active.
    makeCar<tuning::TuningLoader>({1, 1, 1, 1, 1, 1, 2, 2, 0, 2});
    frames(1);
    EXPECT_EQ(shown(6), -2) << "both front-right designs still as built";
    EXPECT_EQ(shown(7), -2);
}

TEST_F(BodyKitTest, AnIndexBeyondTheListShowsPartZeroWithOneLogLine) {
    engine::saveStore().writeInt(keys::partSelected(0, static_cast<BodyKit>(0)), 5);
    engine::saveStore().writeInt(keys::partSelected(0, static_cast<BodyKit>(3)), -2);
    engine::saveStore().writeInt(keys::partSelected(0, BodyKit::Wheels), 9);
    makeCar<tuning::TuningLoader>({3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    // The second frame would add log lines if the indices were checked again, and the count below
    // expects three.
    frames(2);
    for (int l : {0, 1, 3, 6, 7, 8, 9}) EXPECT_EQ(shown(l), 0) << kLists[l];
    // One line per faulty stored index: the wheel index serves all four wheels, so it is one fault.
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines[0].find("TUNING: "), std::string::npos);
    EXPECT_NE(logLines[0].find("FrontBumper 5"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[2].find(" 9 "), std::string::npos) << logLines[2];
}

TEST_F(BodyKitTest, WithLoadPlateOffThePlateKeepsItsBuiltText) {
    engine::saveStore().writeString(keys::plateText(0), "SAVED");
    auto& loader = makeCar<tuning::TuningLoader>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Must be cleared before the first frame, which is when the plate text is applied.
    loader.LoadPlate = false;
    frames(1);
    EXPECT_EQ(shownPlate(), "BUILT");
    EXPECT_EQ(loader.PlateTextLoaded, "null");
}

TEST_F(BodyKitTest, RandomKitShowsExactlyOneDrawnPartPerList) {
    engine::Random::seed(11);
    auto& kit = makeCar<tuning::RandomTuning>({4, 4, 4, 4, 4, 4, 3, 3, 3, 3});
    frames(1);
    const int drawn[7] = {kit.FrontBumperSelected, kit.RearBumperSelected, kit.SideSkirtSelected, kit.HoodSelected,
                          kit.RoofSelected,        kit.SpoilerSelected,    kit.WheelSelected};
    for (int l = 0; l < 6; ++l) EXPECT_EQ(shown(l), drawn[l]) << kLists[l];
    for (int l = 6; l < 10; ++l) EXPECT_EQ(shown(l), drawn[6]) << kLists[l];

    // The same seed gives the same kit.
    SceneObject* first = car;
    // Without reseeding, the second car would draw from where the first left off. `kit` still
    // refers to the first car's component, since makeCar() only adds another car.
    engine::Random::seed(11);
    auto& again = makeCar<tuning::RandomTuning>({4, 4, 4, 4, 4, 4, 3, 3, 3, 3});
    frames(1);
    EXPECT_EQ(again.HoodSelected, kit.HoodSelected);
    EXPECT_EQ(again.WheelSelected, kit.WheelSelected);
    EXPECT_NE(first, car);
}

TEST_F(BodyKitTest, RandomKitWithOneEntryPerListIsTheStockKit) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        // Drops the previous round's car, leaving `car` and `parts` stale until makeCar() sets
        // them again; seeding comes after the reset so the reset cannot disturb it.
        engine::detail::resetEngine();
        engine::Random::seed(seed);
        // One entry per list leaves 0 as the sole valid draw, so the seed must not matter.
        makeCar<tuning::RandomTuning>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        frames(1);
        for (int l = 0; l < 10; ++l) EXPECT_EQ(shown(l), 0) << kLists[l];
    }
}

} // namespace
