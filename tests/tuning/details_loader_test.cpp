/*
 * Checks how a car's stored front height becomes suspension travel on its wheels. A test writes
 * the height to the save store under the car's name, builds a car with a loader, runs frames so
 * that the loader starts, and reads the wheels. The store and the wheels therefore have to be set
 * before the first frame. The last test runs the physics as well, to show that the changed travel
 * really moves the body by the stored height.
 */
#include "tuning/details_loader.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "progress/save_keys.h"
#include "tuning/stance_limits.h"
#include "tuning_fixture.h"

namespace {

using engine::SceneObject;
using progress::keys::Stance;
using tuningtest::TuningTest;
namespace keys = progress::keys;

// The car is built on request and not in SetUp, so that a test can fill the store first. The
// pointers refer to components of the current scene and must not be used after TearDown.
class DetailsLoaderTest : public TuningTest {
protected:
    // A car named Alpha with four wheels of travel 0.3 m resting at targetPosition 0.5, and one wheel
    // the loader does not list. Call frames(1) to start.
    void build() {
        SceneObject& car = SceneObject::create("Car");
        loader = &car.addComponent<tuning::DetailsLoader>();
        loader->CarName = "Alpha";
        for (int i = 0; i < 5; ++i) {
            auto& w = SceneObject::create("Wheel" + std::to_string(i), &car).addComponent<engine::WheelCollider>();
            w.suspensionDistance = 0.3f;
            wheels.push_back(&w);
            if (i < 4) loader->colliers.push_back(&w);
        }
    }
    tuning::DetailsLoader* loader = nullptr;
    std::vector<engine::WheelCollider*> wheels;
};

TEST_F(DetailsLoaderTest, TheFrontHeightLengthensEverySuspensionByTheLiftOverTheRestPoint) {
    struct Case {
        const char* name;
        std::optional<float> stored;
        float distance; // of every listed wheel afterwards
        int logLines;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The new travel is the old one plus height / targetPosition: 0.3 + 0.05 / 0.5 = 0.4, and 0.3
    // - 0.08 / 0.5 = 0.14. A rejected height leaves 0.3 and logs one line.
    const Case cases[] = {
        {"fresh store changes nothing", std::nullopt, 0.3f, 0},
        {"raised 5 cm: 10 cm more travel at a rest point of 0.5", 0.05f, 0.4f, 0},
        {"lowered 8 cm", -0.08f, 0.14f, 0},
        {"a height no slider gives is not applied", 0.5f, 0.3f, 1},
        {"nor is a NaN", nan, 0.3f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own store and scene. The framework has already called SetUp before
        // the test body, so SetUp must bear a second call in the first round.
        SetUp();
        // build() appends, so without this the indices below would still point at the previous
        // case's wheels.
        wheels.clear();
        if (c.stored) engine::saveStore().writeFloat(keys::stance("Alpha", Stance::FrontHeight), *c.stored);
        engine::saveStore().writeFloat(keys::stance("Bravo", Stance::FrontHeight), 0.06f); // another car's
        engine::saveStore().writeFloat(keys::stance("Alpha", Stance::BackHeight), 0.06f);  // never applied
        build();
        // The second frame shows that the lift is applied once: adding it again would turn 0.4
        // into 0.5.
        frames(2);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(wheels[static_cast<size_t>(i)]->suspensionDistance, c.distance, 1e-6f);
        EXPECT_FLOAT_EQ(wheels[4]->suspensionDistance, 0.3f) << "a wheel not in colliers";
        EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                                [](const std::string& l) { return l.starts_with("TUNING: "); }),
                  c.logLines);
        TearDown();
    }
    // The framework calls TearDown after the body, so the last TearDown in the loop needs a
    // matching SetUp.
    SetUp();
}

TEST_F(DetailsLoaderTest, TravelNeverDropsBelowItsFloorAndAStiffRestPointIsBounded) {
    engine::saveStore().writeFloat(keys::stance("Alpha", Stance::FrontHeight), tuning::kStanceLimits.height.min);
    build();
    // Changed between build() and the first frame, while the loader has not yet read the wheels. A
    // drop of 8 cm would take this one to 0.05 - 0.08 / 0.5 = -0.11, so the floor applies.
    wheels[0]->suspensionDistance = 0.05f;
    wheels[1]->suspensionSpring.targetPosition = 0; // would divide by zero
    frames(1);
    EXPECT_FLOAT_EQ(wheels[0]->suspensionDistance, tuning::kMinSuspensionDistance);
    // The rest point counts as at least 0.1, which limits the change to ten times the height. Here
    // that is 0.3 - 0.8 = -0.5, so the floor wins again.
    EXPECT_NEAR(wheels[1]->suspensionDistance, std::max(tuning::kMinSuspensionDistance, 0.3f - 0.08f / 0.1f), 1e-6f);
}

// The garage showed the body `height` higher; on the road, once the springs settle, it must stand
// that much higher above the same ground, which the travel / targetPosition rule is for.
TEST_F(DetailsLoaderTest, TheSettledBodyStandsAsMuchHigherAsTheGarageShowed) {
    // Runs a whole world from SetUp to TearDown and returns the body's final height, so the runs
    // share no state.
    auto settledHeight = [this](std::optional<float> height) {
        SetUp();
        engine::physics::installFrameHooks();
        if (height) engine::saveStore().writeFloat(keys::stance("Alpha", Stance::FrontHeight), *height);
        SceneObject& ground = SceneObject::create("Ground");
        ground.setStatic(true);
        // The box is 1 m thick, so its top lies at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().size = {40, 1, 40};
        SceneObject& car = SceneObject::create("Car");
        car.transform().setPosition({0, 0.9f, 0});
        auto& body = car.addComponent<engine::RigidBody>();
        body.mass = 1200;
        car.addComponent<engine::BoxCollider>().size = {1.8f, 0.5f, 4};
        // This local hides the fixture's loader, which stays null in this test.
        auto& loader = car.addComponent<tuning::DetailsLoader>();
        loader.CarName = "Alpha";
        // The wheels sit symmetrically around the body, so it settles level and its y alone tells
        // the height.
        for (engine::Vector3 at :
             {engine::Vector3{-0.8f, -0.2f, 1.3f}, {0.8f, -0.2f, 1.3f}, {-0.8f, -0.2f, -1.3f}, {0.8f, -0.2f, -1.3f}}) {
            SceneObject& w = SceneObject::create("Wheel", &car);
            w.transform().setLocalPosition(at);
            auto& wheel = w.addComponent<engine::WheelCollider>();
            wheel.radius = 0.35f;
            wheel.suspensionDistance = 0.3f;
            loader.colliers.push_back(&wheel);
        }
        // 240 frames of 0.02 s are 4.8 s of simulated time.
        frames(240, 0.02f); // settled: the springs' oscillation has died out
        const float y = car.transform().position().y;
        TearDown();
        return y;
    };
    const float stock = settledHeight(std::nullopt);
    // Subtracting the stock height cancels what the runs have in common, such as wheel radius and
    // spring sag. A height of -0.04 shortens the travel from 0.3 to 0.22, and the body must settle
    // 4 cm lower, within 5 mm.
    EXPECT_NEAR(settledHeight(0.05f) - stock, 0.05f, 0.005f);
    EXPECT_NEAR(settledHeight(-0.04f) - stock, -0.04f, 0.005f);
    SetUp();
}

} // namespace
