/*
 * Checks how the stages fitted in the shop change a car's SmartCarController. The loader reads the
 * stored stages for its CarNumber, adds torque to maxMotorTorque for engine, turbo and brake, and
 * lets the engine stage set PerformanceMultiplier. Stages are written to the store before the
 * first frame, as that is when the loader applies them.
 */
#include "tuning/performances_loader.h"

#include "progress/save_keys.h"
#include "tuning_fixture.h"

namespace {

using engine::SceneObject;
using tuningtest::TuningTest;
namespace keys = progress::keys;
using progress::keys::Performance;

class PerformancesLoaderTest : public TuningTest {};

TEST_F(PerformancesLoaderTest, FittedStagesRaiseTorqueOnceAndTheEngineSetsTheMultiplier) {
    struct Case {
        const char* name;
        int engine, turbo, brake, clutch, n2o;
        float torqueAdded;
        float multiplier; // the template's own 1.1 when unchanged
    };
    // Torque adds up over the three categories, while the multiplier is replaced by the engine
    // stage: stage 1 turns 1.1 into 1.2. Rows without a valid engine stage must leave the 1.1
    // alone.
    const Case cases[] = {
        {"fresh store changes nothing", 0, 0, 0, 0, 0, 0, 1.1f},
        {"engine 3 + turbo 3 + brake 3", 3, 3, 3, 0, 0, 3300, 2.0f},
        {"engine 1 alone", 1, 0, 0, 0, 0, 200, 1.2f},
        {"engine 2 alone", 2, 0, 0, 0, 0, 400, 1.5f},
        {"turbo 1 and brake 1", 0, 1, 1, 0, 0, 700, 1.1f},
        {"brake 2 alone keeps the multiplier", 0, 0, 2, 0, 0, 1000, 1.1f},
        {"clutch and nitrous change nothing here", 0, 0, 0, 3, 3, 0, 1.1f},
        {"engine level 4 adds nothing", 4, 0, 0, 0, 0, 0, 1.1f},
        {"levels 4 and -1 add nothing", -1, 4, 4, 0, 0, 0, 1.1f},
    };
    // Not 0, so a loader that ignored CarNumber and read the first car would find no stages and
    // fail.
    constexpr int kCar = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts with a reset engine and its own in-memory store, so the car and stages
        // of the row before cannot affect it.
        engine::detail::resetEngine();
        engine::installSaveStore(engine::SaveStore::openInMemory());
        engine::SaveStore& store = engine::saveStore();
        store.writeInt(keys::stageSelected(kCar, Performance::Engine), c.engine);
        store.writeInt(keys::stageSelected(kCar, Performance::Turbo), c.turbo);
        store.writeInt(keys::stageSelected(kCar, Performance::Brake), c.brake);
        store.writeInt(keys::stageSelected(kCar, Performance::Clutch), c.clutch);
        store.writeInt(keys::stageSelected(kCar, Performance::Nitrous), c.n2o);
        // Another car's stages must not leak in.
        store.writeInt(keys::stageSelected(kCar + 1, Performance::Engine), 3);

        SceneObject& car = SceneObject::create("Car");
        // The loader before the controller: the order the two start in must not matter.
        auto& loader = car.addComponent<tuning::PerformancesLoader>();
        loader.CarNumber = kCar;
        auto& controller = car.addComponent<driving::SmartCarController>();
        controller.maxMotorTorque = 1500;
        controller.PerformanceMultiplier = 1.1f;
        // Several frames show that the raise happens once. With engine stage 1, adding 200 in each
        // of three frames would give 2100 instead of 1700.
        frames(3);
        EXPECT_EQ(loader.controller.get(), &controller);
        EXPECT_FLOAT_EQ(controller.maxMotorTorque, 1500 + c.torqueAdded);
        EXPECT_FLOAT_EQ(controller.PerformanceMultiplier, c.multiplier);
    }
}

TEST_F(PerformancesLoaderTest, TheStageTableIsDataOfTheLoader) {
    engine::saveStore().writeInt(keys::stageSelected(0, Performance::Turbo), 2);
    SceneObject& car = SceneObject::create("Car");
    auto& controller = car.addComponent<driving::SmartCarController>();
    SceneObject& elsewhere = SceneObject::create("Tuner");
    auto& loader = elsewhere.addComponent<tuning::PerformancesLoader>();
    // The loader sits on a different object from the controller, so a search of its own object
    // would find nothing; the reference set here has to be kept and used.
    loader.controller = &controller; // set by the designer, not found
    loader.TurboStage2 = 123;
    frames(1);
    // The test sets no base torque, so the controller starts from 0 and the result is the changed
    // table value alone.
    EXPECT_FLOAT_EQ(controller.maxMotorTorque, 123);
}

TEST_F(PerformancesLoaderTest, AStoredLevelNoShopListHoldsIsSaidOnceAndRunsStock) {
    engine::saveStore().writeInt(keys::stageSelected(0, Performance::Engine), 4);
    engine::saveStore().writeInt(keys::stageSelected(0, Performance::Brake), -3);
    engine::saveStore().writeInt(keys::stageSelected(0, Performance::Turbo), 2);
    SceneObject& car = SceneObject::create("Car");
    auto& controller = car.addComponent<driving::SmartCarController>();
    controller.maxMotorTorque = 1000;
    car.addComponent<tuning::PerformancesLoader>();
    frames(3);
    EXPECT_FLOAT_EQ(controller.maxMotorTorque, 1000 + 500) << "the good turbo stage still applies";
    // The test does not set a multiplier, so 1.0 is the controller's own value, which the unusable
    // engine stage must not change.
    EXPECT_FLOAT_EQ(controller.PerformanceMultiplier, 1.0f);
    std::vector<std::string> tuning; // the car without a body logs its own lines
    for (const std::string& line : logLines)
        if (line.starts_with("TUNING: ")) tuning.push_back(line);
    // An assertion that stops the test, because the two lines are indexed next. Their order,
    // engine before brake, is checked as well.
    ASSERT_EQ(tuning.size(), 2u);
    EXPECT_NE(tuning[0].find("TUNING: stored 0_EngineLevelSelected_ 4"), std::string::npos) << tuning[0];
    EXPECT_NE(tuning[1].find("TUNING: stored 0_BrakeLevelSelected_ -3"), std::string::npos) << tuning[1];
}

TEST_F(PerformancesLoaderTest, WithoutAControllerItLogsOnceAndStaysQuiet) {
    // A valid stage is stored, so the loader has something to apply and the missing controller is
    // the one thing wrong.
    engine::saveStore().writeInt(keys::stageSelected(0, Performance::Engine), 3);
    SceneObject::create("Car").addComponent<tuning::PerformancesLoader>();
    frames(3);
    // Counts every logged line, not just those with the TUNING prefix, so a message repeated in
    // each frame would make three.
    EXPECT_EQ(logLines.size(), 1u);
}

} // namespace
