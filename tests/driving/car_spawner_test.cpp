/*
 * Tests the spawner that puts the chosen car into the scene and handles the pause panel and the
 * way back to another scene. On its first frame it reads the stored car index, picks a template
 * from ObjSelected and creates a copy at its own position and rotation. Each test therefore
 * prepares the save store and the spawner before running any frame. Pausing shows a panel without
 * stopping time, and Back loads the scene named in its argument.
 */
#include "driving/car_spawner.h"

#include "driving_fixture.h"
#include "progress/save_keys.h"

namespace {

using drivingtest::DrivingTest;
using engine::Quaternion;
using engine::SceneObject;
using engine::ScriptedInput;
using engine::Vector3;

class CarSpawnerTest : public DrivingTest {
protected:
    // Three car templates named Car0..Car2 and a spawner at an awkward pose.
    driving::CarSpawner& makeSpawner() {
        for (int i = 0; i < 3; ++i) {
            SceneObject& t = SceneObject::createTemplate("Car" + std::to_string(i));
            // The tag passes to each copy, which is how spawnedCars finds it; the templates carry
            // it too but are not counted.
            t.setTag("Player");
            // A child on the template lets the test see that the copy brings its children along.
            SceneObject::create("Body", &t);
            templates.push_back(&t);
        }
        SceneObject& spawner = SceneObject::create("Spawner");
        spawner.transform().setPosition(spawnPosition);
        spawner.transform().setRotation(spawnRotation);
        auto& s = spawner.addComponent<driving::CarSpawner>();
        for (SceneObject* t : templates) s.ObjSelected.push_back(t);
        // A decoy: the spawner must replace this SpawnPoint with its own transform at the start,
        // so a car at (100, 0, 100) would mean the old value was used.
        SceneObject& elsewhere = SceneObject::create("Elsewhere");
        elsewhere.transform().setPosition({100, 0, 100});
        s.SpawnPoint = &elsewhere.transform();
        SceneObject& panel = SceneObject::create("PausePanel");
        panel.setActive(false);
        s.PauseUI = &panel;
        return s;
    }
    std::vector<SceneObject*> spawnedCars() const { return engine::findAllWithTag("Player"); }

    // These fractions are exact in binary, so the position can be compared with ==.
    Vector3 spawnPosition{12.5f, 0.75f, -40.25f};
    Quaternion spawnRotation = Quaternion::fromEuler(0, 135, 0);
    std::vector<SceneObject*> templates;
};

TEST_F(CarSpawnerTest, SpawnsTheSelectedTemplateExactlyAtItsOwnPose) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        const char* spawned;
        bool logs;
    };
    const Case cases[] = {
        {"fresh store spawns car 0", std::nullopt, "Car0", false},
        {"stored index", 2, "Car2", false},
        {"index past the list falls back to car 0", 3, "Car0", true},
        {"negative index falls back to car 0", -1, "Car0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::detail::resetEngine();
        // Without this, makeSpawner would add three more templates to the pointers kept from the
        // previous case.
        templates.clear();
        logLines.clear();
        engine::installSaveStore(engine::SaveStore::openInMemory());
        // Written before the first frame, because the index is read when the spawner starts. The
        // fresh store case writes nothing at all.
        if (c.stored) engine::saveStore().writeInt(progress::keys::kCarSelected, *c.stored);
        driving::CarSpawner& spawner = makeSpawner();
        frames(1);

        // ObjToSpawn keeps the stored number even when it is out of range: 3 stays 3 although Car0
        // is spawned.
        EXPECT_EQ(spawner.ObjToSpawn, c.stored.value_or(0));
        EXPECT_EQ(spawner.SpawnPoint.get(), &spawner.transform());
        const auto cars = spawnedCars();
        ASSERT_EQ(cars.size(), 1u);
        // rfind with position 0 tests for a prefix, so a copy may carry a suffix after the
        // template's name.
        EXPECT_EQ(cars[0]->name().rfind(c.spawned, 0), 0u) << cars[0]->name();
        // Exactly the spawner's own pose, not the SpawnPoint it held before start.
        EXPECT_EQ(cars[0]->transform().position(), spawner.transform().position());
        EXPECT_EQ(cars[0]->transform().rotation(), spawner.transform().rotation());
        EXPECT_EQ(cars[0]->transform().position(), spawnPosition);
        EXPECT_NEAR(engine::angle(cars[0]->transform().rotation(), spawnRotation), 0, 1e-3f);
        EXPECT_EQ(cars[0]->transform().childCount(), 1);
        EXPECT_EQ(logLines.size(), c.logs ? 1u : 0u);
    }
}

TEST_F(CarSpawnerTest, EscapeTogglesThePausePanelAndTimeKeepsRunning) {
    driving::CarSpawner& spawner = makeSpawner();
    SceneObject& panel = *spawner.PauseUI;
    frames(1);
    const float before = engine::Time::time();

    ScriptedInput::pressKey("Escape");
    // Two frames for one press: a toggle that ran on both would have closed the panel again.
    frames(2);
    EXPECT_TRUE(spawner.IsGamePaused);
    EXPECT_TRUE(panel.active());
    frames(30);
    EXPECT_TRUE(panel.active()) << "a held panel stays until the key is pressed again";
    EXPECT_GT(engine::Time::time(), before + 0.5f);

    ScriptedInput::pressKey("Escape");
    frames(2);
    EXPECT_FALSE(spawner.IsGamePaused);
    EXPECT_FALSE(panel.active());

    // The panel's buttons run the same toggle.
    EXPECT_TRUE(spawner.invoke("PauseTheGame"));
    EXPECT_TRUE(panel.active());
}

TEST_F(CarSpawnerTest, BackReplacesTheSceneAtTheEndOfTheFrame) {
    // The scene has to be registered under this name before Back can load it; its builder leaves
    // Garage as proof that it ran.
    engine::SceneRegistry::add("TuningScene", [] { SceneObject::create("Garage"); });
    driving::CarSpawner& spawner = makeSpawner();
    frames(1);
    EXPECT_TRUE(spawner.invoke("Back", std::string("TuningScene")));
    frames(1);
    EXPECT_EQ(engine::Scenes::activeName(), "TuningScene");
    EXPECT_NE(engine::findObject("Garage"), nullptr);
    // The new scene replaces the old one instead of being added to it, so the spawner is gone and
    // the reference to it must not be used any more.
    EXPECT_EQ(engine::findObject("Spawner"), nullptr);
}

} // namespace
