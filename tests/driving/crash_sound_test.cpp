/*
 * Tests the trigger that plays a random crash clip and jolts the camera when something enters it.
 * At the start CrashSound picks up the AudioSource on its own object and the CameraShake in the
 * scene; each entering collider then chooses a clip, plays it and, if UseShake is on, starts the
 * shake's collision jolt. Most tests call onTriggerEnter directly with a made-up visitor, and the
 * last one lets physics deliver the event.
 */
#include "driving/crash_sound.h"

#include <map>
#include <string>

#include "driving_fixture.h"
#include "engine/physics/rigid_body.h"

namespace {

using driving::CameraShake;
using driving::CrashSound;
using drivingtest::DrivingTest;
using engine::AudioClip;
using engine::SceneObject;

// 8000 samples at 8000 Hz last one second, long enough to be still playing when a test checks
// right after the crash.
std::shared_ptr<AudioClip> clip(const std::string& name) {
    return AudioClip::create(name, 1, 8000, std::vector<float>(8000, 0.1f)); // one second
}

// A crash sensor (a trigger with a source and a CrashSound) and the scene's camera shake.
class CrashSoundTest : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        engine::Random::seed(3);
    }
    // Clips are added before the first frame. The camera has no rig above it, so its shake never
    // finds a car and Speed stays at whatever a test writes.
    CrashSound& makeSensor(int clipCount = 3) {
        SceneObject& cam = SceneObject::create("Main Camera");
        shake = &cam.addComponent<CameraShake>();
        sensor = &SceneObject::create("CrashSensor");
        sensor->addComponent<engine::BoxCollider>().isTrigger = true;
        source = &sensor->addComponent<engine::AudioSource>();
        crash = &sensor->addComponent<CrashSound>();
        for (int i = 0; i < clipCount; ++i) crash->crashs.push_back(clip("Crash" + std::to_string(i)));
        return *crash;
    }
    // Gives a collider to hand straight to onTriggerEnter, so no physics step is needed and the
    // tag is the one thing that varies.
    engine::Collider& visitor(const std::string& tag) {
        SceneObject& o = SceneObject::create("Visitor");
        o.setTag(tag);
        return o.addComponent<engine::SphereCollider>();
    }

    SceneObject* sensor = nullptr;
    engine::AudioSource* source = nullptr;
    CrashSound* crash = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CrashSoundTest, StartTakesItsSourceAndTheScenesShake) {
    makeSensor();
    frames(1);
    EXPECT_EQ(crash->source.get(), source);
    EXPECT_EQ(crash->CamShake.get(), shake);
}

TEST_F(CrashSoundTest, EveryEnteringColliderPlaysAClipWhateverItIs) {
    makeSensor();
    frames(1);
    for (const char* tag : {"Player", "Untagged", "Jatuh", "Player"}) {
        SCOPED_TRACE(tag);
        // Silences the previous crash, so that isPlaying proves this entry started the sound.
        source->stop();
        crash->onTriggerEnter(visitor(tag));
        EXPECT_TRUE(source->isPlaying());
        bool known = false;
        for (const auto& c : crash->crashs) known = known || source->clip == c;
        EXPECT_TRUE(known);
    }
}

TEST_F(CrashSoundTest, PicksEachClipAboutEquallyOften) {
    makeSensor(3);
    frames(1);
    engine::Collider& other = visitor("Untagged");
    std::map<const AudioClip*, int> picks;
    // With 600 picks among three clips each should come up about 200 times, with a standard
    // deviation near 11.5, so the limits of 140 and 260 are about five deviations away. The fixed
    // seed keeps the counts the same on every run.
    for (int i = 0; i < 600; ++i) {
        crash->onTriggerEnter(other);
        ++picks[source->clip.get()];
    }
    ASSERT_EQ(picks.size(), 3u) << "every clip, the last one included";
    for (const auto& [c, n] : picks) {
        EXPECT_GT(n, 140) << c->name();
        EXPECT_LT(n, 260) << c->name();
    }
}

TEST_F(CrashSoundTest, JoltsTheCameraFromTheSpeedItLastSampled) {
    struct Case {
        const char* name;
        bool useShake;
        float speed;
        float radius, rate;
    };
    // The jolt's radius is speed / 500 and its rate speed / 50. With UseShake off, the values stay
    // at the shake's resting 2 and 0.
    const Case cases[] = {
        {"100 km/h", true, 100, 0.2f, 2.0f},
        {"parked", true, 0, 0, 0},
        {"UseShake off leaves the camera alone", false, 100, 2.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        makeSensor().UseShake = c.useShake;
        frames(1);
        // Set after the frame and just before the crash, because the jolt reads this stored value
        // at the moment it begins.
        shake->Speed = c.speed;
        crash->onTriggerEnter(visitor("Player"));
        EXPECT_FLOAT_EQ(shake->ShakeIntensity, c.radius);
        EXPECT_FLOAT_EQ(shake->SmoothAmount, c.rate);
        TearDown();
    }
}

TEST_F(CrashSoundTest, NoClipsStaysSilentSaysSoOnceAndStillJolts) {
    makeSensor(0);
    frames(1);
    EXPECT_TRUE(logLines.empty()) << "nothing is said before a crash";
    shake->Speed = 100;
    // Three crashes must leave one log line, and the missing clips must not stop the jolt.
    for (int i = 0; i < 3; ++i) crash->onTriggerEnter(visitor("Player"));
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("DRIVING: "), std::string::npos);
    EXPECT_FLOAT_EQ(shake->ShakeIntensity, 0.2f);
}

TEST_F(CrashSoundTest, ABodyEnteringARealTriggerPlays) {
    makeSensor();
    sensor->transform().setPosition({0, 0, 0});
    // Starts well above the sensor, so the early check finds silence and the sound can come from
    // nothing but the fall into the trigger.
    SceneObject& box = SceneObject::create("Box");
    box.transform().setPosition({0, 3, 0});
    box.addComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    box.addComponent<engine::RigidBody>();
    frames(2);
    EXPECT_FALSE(source->isPlaying());
    frames(60); // falls into the sensor
    EXPECT_TRUE(source->isPlaying());
}

} // namespace
