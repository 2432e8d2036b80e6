// The catalogue's cars drive like their numbers: each template with its real controller and stage
// loader, full input, flat ground (tests/support/handling_trial.h; the handling bench prints the
// same figures for every car).
#include "content/driving/car_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "content/car_catalogue.h"
#include "tests/support/handling_trial.h"

namespace {

// Loaded on first use and then shared by the tests. A position in this list is also the car number
// that the handling trials take.
const std::vector<content::CarEntry>& cars() {
    static const std::vector<content::CarEntry> list = content::carCatalogue();
    return list;
}

// A stage or a dearer car must be quicker by a margin a player feels, not by a rounding step.
constexpr float kClearlyQuicker = 0.97f;

TEST(CarHandling, DearerCarsReachOneHundredSooner) {
    // Sorts car numbers rather than entries, because a trial is chosen by its place in the
    // catalogue. Cars of equal price keep their catalogue order, and the later one must still be
    // quicker.
    std::vector<int> byPrice(cars().size());
    std::iota(byPrice.begin(), byPrice.end(), 0);
    std::stable_sort(byPrice.begin(), byPrice.end(), [](int a, int b) { return cars()[a].price < cars()[b].price; });
    ASSERT_GE(byPrice.size(), 2u);
    float previous = handling::zeroTo100({.car = byPrice[0]});
    EXPECT_LT(previous, 12.0f) << cars()[byPrice[0]].name << ": even the cheapest car gets going";
    for (size_t i = 1; i < byPrice.size(); ++i) {
        const content::CarEntry& car = cars()[byPrice[i]];
        SCOPED_TRACE(car.name);
        const float seconds = handling::zeroTo100({.car = byPrice[i]});
        // Each car is held against the next cheaper one, not against the cheapest. If that one
        // took 10 s, this one must take less than 9.7 s.
        EXPECT_LT(seconds, previous * kClearlyQuicker) << "priced " << car.price;
        previous = seconds;
    }
}

TEST(CarHandling, EachEngineStageThenTurboThreeIsQuicker) {
    for (int car = 0; car < static_cast<int>(cars().size()); ++car) {
        SCOPED_TRACE(cars()[car].name);
        // Each rung is compared with the one before it, so every engine stage has to earn its own
        // 3%. The last rung keeps engine stage 3 and goes straight to turbo stage 3, which leaves
        // the turbo as the only change.
        const handling::Setup ladder[] = {
            {.car = car},
            {.car = car, .engineStage = 1},
            {.car = car, .engineStage = 2},
            {.car = car, .engineStage = 3},
            {.car = car, .engineStage = 3, .turboStage = 3},
        };
        float previous = handling::zeroTo100(ladder[0]);
        for (size_t i = 1; i < std::size(ladder); ++i) {
            SCOPED_TRACE("engine " + std::to_string(ladder[i].engineStage) + ", turbo " +
                         std::to_string(ladder[i].turboStage));
            const float seconds = handling::zeroTo100(ladder[i]);
            EXPECT_LT(seconds, previous * kClearlyQuicker);
            previous = seconds;
        }
    }
}

TEST(CarHandling, TopSpeedReverseAndCoastingMatchTheCar) {
    for (int car = 0; car < static_cast<int>(cars().size()); ++car) {
        const content::CarEntry& entry = cars()[car];
        SCOPED_TRACE(entry.name);
        const handling::Setup stock{.car = car};
        // The margin grows with the car: 200 km/h in the catalogue allows 190 to 210 on the track.
        EXPECT_NEAR(handling::topSpeed(stock), entry.topSpeed, entry.topSpeed * 0.05f) << "the catalogue's promise";
        const float stop = handling::reverseStopDistance(stock);
        EXPECT_GE(stop, 35.0f) << "full reverse from 100 km/h";
        EXPECT_LE(stop, 45.0f) << "full reverse from 100 km/h";
        EXPECT_NEAR(handling::reverseTopSpeed(stock), 40.0f, 2.5f);
        const float coast = handling::coastLoss(stock);
        EXPECT_GT(coast, 3.0f) << "km/h lost in 5 s rolling from 100 km/h: the air holds a car back";
        EXPECT_LT(coast, 8.0f) << "... but no brake is on";
    }
}

TEST(CarHandling, WallsAreSlidAlongAndDoNotSpinTheWheels) {
    for (int car = 0; car < static_cast<int>(cars().size()); ++car) {
        SCOPED_TRACE(cars()[car].name);
        const handling::WallRun glance = handling::wallRun({.car = car}, 15, 80);
        // The speeds below describe the time after contact, so a run that never reached the wall
        // must end the test here.
        ASSERT_TRUE(glance.touched);
        EXPECT_GT(glance.impactKmh, 75.0f);
        // An impact at 80 km/h must leave more than 64 km/h, and of those 64 more than 60.8 must
        // run along the wall. The second check catches a car that keeps its speed but bounces
        // away.
        EXPECT_GT(glance.speedAfterKmh, 0.8f * glance.impactKmh) << "a glancing wall scrapes, it does not stop";
        EXPECT_GT(glance.alongWallKmh, 0.95f * glance.speedAfterKmh) << "... and the car follows it";

        const handling::WallRun headOn = handling::wallRun({.car = car}, 90, 96);
        ASSERT_TRUE(headOn.touched);
        EXPECT_LT(headOn.speedAfterKmh, 10.0f);
        // At a radius of 0.4 m, 60 turns a minute is about 9 km/h at the rim, so the wheels may
        // hardly turn while the car is held.
        EXPECT_LT(headOn.drivenWheelRpm, 60.0f) << "traction control: the wheels stay near the tyres' peak slip";
        handling::Setup noAid{.car = car};
        noAid.tractionControl = false;
        // Without the aid the drive's top speed still bounds them: 1.3 x the top speed at the rim.
        const float bound = 1.3f * cars()[car].topSpeed / 3.6f / (2 * 3.14159265f * 0.4f) * 60;
        // The bound turns km/h into m/s, divides by the circumference of a 0.4 m wheel and scales
        // to a minute. For a top speed of 180 km/h that is 50 x 1.3 = 65 m/s over 2.51 m, about
        // 1,552 turns a minute.
        EXPECT_LT(handling::wallRun(noAid, 90, 96).drivenWheelRpm, bound);
    }
}

TEST(CarHandling, TheTractionControlOptionReachesTheRoad) {
    // Engine and turbo stage 3 give far more torque than the tyres take: the aid is worth a launch.
    handling::Setup tuned{.car = 0, .engineStage = 3, .turboStage = 3};
    tuned.tractionControl = true;
    const float withAid = handling::zeroTo100(tuned);
    tuned.tractionControl = false;
    const float without = handling::zeroTo100(tuned);
    EXPECT_LT(withAid, without * kClearlyQuicker);
    // Compares exactly, with no tolerance: this relies on a trial giving the same time whenever
    // its setup is the same. A setup that leaves the option unset must therefore match the run
    // with it switched on.
    EXPECT_EQ(handling::zeroTo100({.car = 0, .engineStage = 3, .turboStage = 3}), withAid) << "on by default";
}

} // namespace
