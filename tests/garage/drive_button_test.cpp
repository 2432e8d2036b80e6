/*
 * Starts the track from the real garage scene, once by the T key and once by the button, and
 * checks that the car spawned there is the stored one. Set-up registers the scenes before it loads
 * one by name. It stores the choice before either test gives input.
 */
#include "garage/drive_button.h"

#include "tests/support/engine_fixture.h"
#include "content/scenes/register_scenes.h"
#include "engine/ui/ui.h"
#include "progress/save_keys.h"

namespace {

using DrivingTest = testsupport::EngineTest;
using engine::SceneObject;

// The real garage scene, with the button the driving content adds to it.
class DriveButtonTest : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        content::registerScenes();
        ASSERT_TRUE(engine::Scenes::loadNow("TuningScene"));
        engine::saveStore().writeInt(progress::keys::kCarSelected, 2); // the garage's Select wrote it
        frames(1);
    }
    static int spawnedCarNumber() {
        SceneObject* car = engine::findWithTag("Player");
        // Drops the first three characters and reads the rest as a number, so "Car2" gives 2; -1
        // means no tagged object was found.
        return car ? std::stoi(car->name().substr(3)) : -1;
    }
};

TEST_F(DriveButtonTest, TheKeyStartsTheTrackWithTheSelectedCar) {
    engine::ScriptedInput::pressKey("T");
    frames(3);
    EXPECT_EQ(engine::Scenes::activeName(), "TestTrack");
    EXPECT_EQ(spawnedCarNumber(), 2);
}

TEST_F(DriveButtonTest, TheButtonStartsTheTrack) {
    SceneObject* drive = engine::findObject("Canvas/MainMenu/Drive");
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(drive->getComponent<engine::Button>()->press());
    frames(2);
    EXPECT_EQ(engine::Scenes::activeName(), "TestTrack");
    EXPECT_EQ(spawnedCarNumber(), 2);
}

} // namespace
