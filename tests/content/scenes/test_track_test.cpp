// The first track as the player meets it: the spawned car drives, steers, reverses and can pause.
#include "content/scenes/register_scenes.h"
#include "content/scenes/test_track.h"
#include "content/scenes/tuning_scene.h"
#include "driving/camera_shake.h"
#include "driving/smart_car_controller.h"
#include "driving/ui_dashboard.h"
#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "engine/physics/physics.h"
#include "engine/physics/wheel_collider.h"
#include "driving/car_spawner.h"
#include "progress/save_keys.h"
#include "tuning/tuning_loader.h"

namespace {

using DrivingTest = testsupport::EngineTest;
using engine::SceneObject;
using engine::ScriptedInput;
using engine::Vector3;

// Loads the test track and keeps pointers to the spawned car and its controller. Both stay null
// until start() runs, so a test can first write to the save store what the car is to pick up when
// it spawns.
class TestTrackTest : public DrivingTest {
protected:
    // The base fixture is set up first; the physics frame hooks and the scene registrations must
    // be in place before start() loads the track and runs frames.
    void SetUp() override {
        DrivingTest::SetUp();
        engine::physics::installFrameHooks();
        content::registerScenes();
    }
    // The frame after the load gives the spawner time to place the car, which is then found by its
    // tag. The assertions stop here if the car or its controller is missing.
    void start() {
        ASSERT_TRUE(engine::Scenes::loadNow(content::kTestTrackScene));
        frames(1);
        car = engine::findWithTag("Player");
        ASSERT_NE(car, nullptr);
        controller = car->getComponent<driving::SmartCarController>();
        ASSERT_NE(controller, nullptr);
    }
    // Turns simulated seconds into frames at 60 a second; the added half rounds to the nearest
    // frame, so 1.5 s is 90 frames.
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    SceneObject* car = nullptr;
    driving::SmartCarController* controller = nullptr;
};

TEST_F(TestTrackTest, TheSelectedCarSpawnsAtTheSpawnerWithItsSavedKit) {
    // The saved choices must be in the store before start(), because the car reads them as it
    // spawns: car 1, its hood 2 and its plate text.
    engine::saveStore().writeInt(progress::keys::kCarSelected, 1);
    engine::saveStore().writeInt(progress::keys::partSelected(1, progress::keys::BodyKit::Hood), 2);
    engine::saveStore().writeString(progress::keys::plateText(1), "RVL 1");
    start();
    EXPECT_EQ(engine::findAllWithTag("Player").size(), 1u);
    auto* kit = car->getComponent<tuning::TuningLoader>();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->CarNumber, 1);
    EXPECT_TRUE(kit->Hoods.at(2)->active());
    EXPECT_FALSE(kit->Hoods.at(0)->active());
    EXPECT_EQ(kit->PlateText->text, "RVL 1");
    // The copy's references point into the copy, not into the template.
    for (const driving::AxleInfo& axle : controller->axleInfos) {
        // A wheel reference still aimed at the template would be set but would not be a child of
        // the spawned car, so both conditions are checked.
        ASSERT_TRUE(axle.leftWheel);
        EXPECT_TRUE(axle.leftWheel->transform().isChildOf(car->transform()));
    }
    const SceneObject* spawner = engine::findObject("Spawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(car->transform().position(), spawner->transform().position());
}

TEST_F(TestTrackTest, FittedStagesApplyOnceToTheSpawnedCarNotToTheTemplate) {
    engine::saveStore().writeInt(progress::keys::stageSelected(0, progress::keys::Performance::Engine), 3);
    const auto* carTemplate = engine::findTemplate("Car0");
    ASSERT_NE(carTemplate, nullptr);
    // The stock torque is read from the template before the scene loads, as the yardstick for both
    // the spawned car and the untouched template.
    const float stock = carTemplate->getComponent<driving::SmartCarController>()->maxMotorTorque;
    start();
    // Several frames run so that a stage applied again each frame would show: a second helping
    // would give stock + 1600 instead of stock + 800.
    frames(5);
    EXPECT_FLOAT_EQ(controller->maxMotorTorque, stock + 800);
    EXPECT_FLOAT_EQ(controller->PerformanceMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(carTemplate->getComponent<driving::SmartCarController>()->maxMotorTorque, stock);
}

TEST_F(TestTrackTest, SettlesThenDrivesSteersAndReverses) {
    start();
    seconds(1.5f);
    EXPECT_EQ(controller->Speed, 0) << "the car settles on its suspension at rest";
    for (auto* wheel : car->getComponentsInChildren<engine::WheelCollider>()) EXPECT_TRUE(wheel->isGrounded());

    const Vector3 startPos = car->transform().position();
    ScriptedInput::axis("Vertical", 1);
    seconds(5);
    EXPECT_GT(controller->Speed, 30);
    EXPECT_FALSE(controller->isReversed);
    EXPECT_GT(car->transform().position().z, startPos.z + 20);
    EXPECT_NEAR(car->transform().position().x, startPos.x, 1.0f) << "straight ahead without steering";
    // The chase camera trails behind the car, above it, with the car well inside its view.
    const SceneObject* cameraObject = engine::findObject("CameraRig/Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    const engine::Transform& camera = cameraObject->transform();
    EXPECT_LT(camera.position().z, car->transform().position().z - 3);
    EXPECT_GT(camera.position().y, car->transform().position().y + 1);
    // Both vectors have length 1, so the dot product is the cosine of the angle between them; 0.95
    // allows the car about 18 degrees off the middle of the view.
    EXPECT_GT(engine::dot(camera.forward(), engine::normalized(car->transform().position() - camera.position())),
              0.95f);

    ScriptedInput::axis("Horizontal", 1);
    seconds(1.5f);
    EXPECT_GT(car->transform().position().x, startPos.x + 1.0f) << "steering right turns towards +x";
    ScriptedInput::axis("Horizontal", 0);

    ScriptedInput::axis("Vertical", -1);
    // The car is still rolling forwards when the axis flips, so the time has to cover braking to a
    // stop as well as gathering speed backwards.
    seconds(9);
    EXPECT_TRUE(controller->isReversed);
    EXPECT_GT(controller->Speed, 5);
    for (auto& lamp : controller->BrakeLights) EXPECT_EQ(lamp->intensity, driving::kBrakeLampOn);
    // Reversing turns the view round: the camera hangs in front of the car, looking back past it
    // along the way the car is going.
    const Vector3 toCamera = camera.position() - car->transform().position();
    // The forward axis has length 1, so this is how far the camera sits ahead of the car's centre
    // along the car's own direction, whichever way the steering left it pointing.
    EXPECT_GT(engine::dot(toCamera, car->transform().forward()), 3);
    EXPECT_LT(engine::dot(camera.forward(), car->transform().forward()), -0.9f);
}

TEST_F(TestTrackTest, TheHudReadsTheCarsSpeed) {
    start();
    const SceneObject* hud = engine::findObject("HUD/Speed");
    ASSERT_NE(hud, nullptr);
    const auto* text = hud->getComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    seconds(1);
    EXPECT_EQ(text->text, "0 Km/h");
    ScriptedInput::axis("Vertical", 1);
    seconds(3);
    ASSERT_GT(controller->Speed, 10);
    // The expected text is made from the speed the controller holds now, so the display may not
    // lag behind it by enough to change the text.
    EXPECT_EQ(text->text, driving::speedText(controller->Speed));
}

// Into the barrier at about 110 km/h: a crash clip, the camera's jolt, a dented front, and R
// puts the body back.
TEST_F(TestTrackTest, ACrashSoundsJoltsTheCameraAndDentsTheFront) {
    start();
    seconds(1);
    auto* sensor = car->find("CrashSensor");
    ASSERT_NE(sensor, nullptr);
    auto* crashSource = sensor->getComponent<engine::AudioSource>();
    auto* shake = engine::findObjectOfType<driving::CameraShake>();
    auto* kit = car->getComponent<tuning::TuningLoader>();
    ASSERT_TRUE(crashSource && shake && kit);
    const engine::MeshFilter* bumper = kit->FrontBumpers.at(0)->getComponent<engine::MeshFilter>();
    const engine::MeshFilter* rear = kit->RearBumpers.at(0)->getComponent<engine::MeshFilter>();
    // These are copies of the vertices, since the dents will change what the mesh filters show;
    // the same copies later prove that the repair restores the exact shape.
    const std::vector<Vector3> bumperAtStart = bumper->sharedMesh->vertices();
    const std::vector<Vector3> rearAtStart = rear->sharedMesh->vertices();
    EXPECT_FALSE(crashSource->isPlaying()) << "driving off the line is no crash";

    // Moving the car up the track at its present height skips the long run-up, and 30 m/s is 108
    // km/h.
    car->transform().setPosition({0, car->transform().position().y, 100});
    car->getComponent<engine::RigidBody>()->velocity = {0, 0, 30};
    ScriptedInput::axis("Vertical", 1);
    int frame = 0;
    // Stepping one frame at a time stops on the frame the clip starts, while the shake still holds
    // the values of the hit. The limit of 240 frames is 4 s and keeps a missed crash from looping
    // forever.
    while (!crashSource->isPlaying() && frame < 240) {
        frames(1);
        ++frame;
    }
    ASSERT_TRUE(crashSource->isPlaying()) << "no crash within 4 s of the barrier";
    EXPECT_GT(shake->Speed, 50) << "the shake sampled the speed before the hit";
    // Both settings grow with the speed of the hit: at 100 km/h the intensity would be 0.2 and the
    // smoothing 2.
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, shake->Speed / 500);
    EXPECT_FLOAT_EQ(shake->SmoothAmount, shake->Speed / 50);

    ScriptedInput::axis("Vertical", 0);
    seconds(1);
    // Once the jolt ends the intensity is back at its resting value of 2, which no longer depends
    // on the speed.
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 2) << "the jolt is over";
    EXPECT_NE(bumper->sharedMesh->vertices(), bumperAtStart) << "the front bumper took the hit";
    EXPECT_EQ(rear->sharedMesh->vertices(), rearAtStart);

    ScriptedInput::pressKey("R");
    frames(2);
    EXPECT_EQ(bumper->sharedMesh->vertices(), bumperAtStart);
}

TEST_F(TestTrackTest, ZonesShowTheirPanelsAndNeverSoundACrash) {
    start();
    seconds(1);
    SceneObject* bayPanel = engine::findObject("HUD/RepairBayPanel");
    SceneObject* goalPanel = engine::findObject("HUD/GoalPanel");
    SceneObject* bay = engine::findObject("RepairBay");
    SceneObject* ball = engine::findWithTag("Jatuh");
    SceneObject* goalZone = engine::findObject("GoalZone");
    ASSERT_TRUE(bayPanel && goalPanel && bay && ball && goalZone);
    auto* crashSource = car->find("CrashSensor")->getComponent<engine::AudioSource>();
    EXPECT_FALSE(bayPanel->activeInHierarchy());
    EXPECT_FALSE(goalPanel->activeInHierarchy());

    const Vector3 startPos = car->transform().position();
    // Only x and z come from the bay; keeping the car's own height leaves it at its normal ride
    // height instead of sinking it into the ground or dropping it.
    car->transform().setPosition({bay->transform().position().x, startPos.y, bay->transform().position().z});
    seconds(0.5f);
    EXPECT_TRUE(bayPanel->activeInHierarchy());
    EXPECT_FALSE(goalPanel->activeInHierarchy()) << "the goal waits for the ball, not the car";
    EXPECT_FALSE(crashSource->isPlaying()) << "a zone is nothing to crash into";
    // Taking the car back out must close the panel again, so the zone has to notice leaving as
    // well as entering.
    car->transform().setPosition(startPos);
    seconds(0.5f);
    EXPECT_FALSE(bayPanel->activeInHierarchy());

    // The ball is put straight into the goal zone, so the panel depends on what is in the zone and
    // not on how it got there.
    ball->transform().setPosition(goalZone->transform().position());
    seconds(0.5f);
    EXPECT_TRUE(goalPanel->activeInHierarchy());
}

TEST_F(TestTrackTest, EscapeTogglesThePausePanelWhileTheCarKeepsMoving) {
    start();
    auto* spawner = engine::findObjectOfType<driving::CarSpawner>();
    ASSERT_NE(spawner, nullptr);
    SceneObject* panel = engine::findObject("PauseCanvas/PausePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeInHierarchy());

    // The throttle stays held through the whole test, so the car has a reason to go on
    // accelerating while the panel is open.
    ScriptedInput::axis("Vertical", 1);
    seconds(2);
    ScriptedInput::pressKey("Escape");
    frames(2);
    EXPECT_TRUE(spawner->IsGamePaused);
    EXPECT_TRUE(panel->activeInHierarchy());
    // Position and speed are taken after the pause has begun, so the later comparison covers only
    // the paused time.
    const float zPaused = car->transform().position().z;
    const float speedPaused = controller->Speed;
    seconds(2);
    EXPECT_GT(car->transform().position().z, zPaused + 5) << "pausing does not stop the car";
    EXPECT_GT(controller->Speed, speedPaused) << "and it still accelerates";

    ScriptedInput::pressKey("Escape");
    frames(2);
    EXPECT_FALSE(spawner->IsGamePaused);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(TestTrackTest, ThePanelsGarageButtonLeavesForTheGarage) {
    // Puts a bare scene with a single object under the garage's name, as the test only asks which
    // scene is active at the end.
    engine::SceneRegistry::add(std::string(content::kTuningScene), [] { SceneObject::create("Garage"); });
    start();
    ScriptedInput::pressKey("Escape");
    frames(2);
    SceneObject* garageButton = engine::findObject("PauseCanvas/PausePanel/Garage");
    ASSERT_NE(garageButton, nullptr);
    // The component is looked up by type name and pressed by operation name, so the button's
    // binding runs as it would for a click. Escape comes first because the button sits on the
    // pause panel.
    EXPECT_TRUE(garageButton->getComponent("Button")->invoke("press"));
    frames(1);
    EXPECT_EQ(engine::Scenes::activeName(), content::kTuningScene);
}

} // namespace
