/*
 * Checks that a car roster gives the same index and name whether looked up by position or by name,
 * and that it reports unnamed or repeated names while lookups on it still work.
 */
#include "progress/car_identity.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

using progress::CarIdentity;
using progress::CarRoster;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

void expectCar(const std::optional<CarIdentity>& car, int index, const char* name) {
    // Guards the dereferences below; a failure here returns from this helper only, so the calling
    // test carries on.
    ASSERT_TRUE(car.has_value());
    EXPECT_EQ(car->index, index);
    EXPECT_EQ(car->name, name);
}

TEST(CarRoster, PairsEachPositionWithItsName) {
    const CarRoster roster({"Kestrel GT", "Marlin RS", "Vortex 8"});
    EXPECT_EQ(roster.size(), 3);
    expectCar(roster.car(0), 0, "Kestrel GT");
    expectCar(roster.car(2), 2, "Vortex 8");
    expectCar(roster.find("Marlin RS"), 1, "Marlin RS");
    // With three cars the valid positions are 0 to 2, so 3 is the first one past the end.
    for (int outside : {-1, 3, 1000}) EXPECT_FALSE(roster.car(outside)) << outside;
    EXPECT_FALSE(roster.find("marlin rs")) << "keys compare names exactly";
    // A prefix of "Marlin RS" is not a match either.
    EXPECT_FALSE(roster.find("Marlin"));
    EXPECT_FALSE(CarRoster().car(0)) << "an empty roster has no car 0";
}

TEST(CarRoster, NamesThatWouldShareOrLoseKeysAreProblems) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> mentions; // one entry per expected problem
    };
    const Case cases[] = {
        {"sound", {"Alpha", "Bravo"}, {}},
        {"empty", {}, {}},
        {"unnamed car", {"Alpha", ""}, {"car 1 has no name"}},
        {"repeated name", {"Alpha", "Bravo", "Alpha"}, {"cars 0 and 2 are both named \"Alpha\""}},
        {"three of one name", {"Alpha", "Alpha", "Alpha"}, {"cars 0 and 1", "cars 0 and 2"}},
        {"names differing in case are two cars", {"Alpha", "ALPHA"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = CarRoster(c.names).problems();
        // The counts must agree before the loop indexes `mentions` by problem; a mismatch ends the
        // whole test, skipping later cases.
        ASSERT_EQ(problems.size(), c.mentions.size());
        // Order matters: three "Alpha" cars give 0 with 1, then 0 with 2, and no third problem
        // pairing 1 with 2.
        for (size_t i = 0; i < problems.size(); ++i) EXPECT_THAT(problems[i], HasSubstr(c.mentions[i]));
    }
    // The first car keeps the keys it always had: the name is still found there.
    expectCar(CarRoster({"Alpha", "Bravo", "Alpha"}).find("Alpha"), 0, "Alpha");
}

} // namespace
