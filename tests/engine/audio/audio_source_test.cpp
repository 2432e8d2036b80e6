#include "audio_fixture.h"

#include <gmock/gmock.h>

using namespace engine;
using namespace audiotest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class AudioSourceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        source = &SceneObject::create("Garage").addComponent<AudioSource>();
    }
    AudioSource* source = nullptr;
};

// The null backend keeps the time a sound card would: a clip of length L at pitch p lasts L / p.
TEST_F(AudioSourceTest, NonLoopingClipStopsWhenPlayedOut) {
    struct Case {
        float length, pitch;
    };
    const Case cases[] = {{0.5f, 1}, {0.5f, 2}, {0.5f, 0.5f}, {1.2f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + formatFloat(c.length) + " pitch " + formatFloat(c.pitch));
        source->clip = sineClip(440, c.length);
        source->pitch = c.pitch;
        source->play();
        const float lasts = c.length / c.pitch;
        seconds(lasts - 0.05f);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), (lasts - 0.05f) * c.pitch, 1e-3f);
        seconds(0.1f);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0);
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
    source->clip = sineClip(440, 0.5f);
    source->loop = true;
    source->play();
    seconds(1.25f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    // Ending the loop lets the clip finish its current pass.
    source->loop = false;
    seconds(0.2f);
    EXPECT_TRUE(source->isPlaying());
    seconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndCutsOffTheOldClip) {
    source->clip = sineClip(440, 1.0f);
    source->play();
    seconds(0.5f);
    source->clip = sineClip(880, 0.3f); // the next sound: set the clip, start it
    source->play();
    EXPECT_NEAR(source->time(), 0, 1e-6f);
    seconds(0.25f);
    EXPECT_TRUE(source->isPlaying());
    seconds(0.1f);
    EXPECT_FALSE(source->isPlaying()) << "the 0.3 s clip ended; the old 1 s one must not carry on";
}

// The car's engine sets its pitch every frame while the loop plays.
TEST_F(AudioSourceTest, PitchChangeMidwayKeepsThePositionReached) {
    source->clip = sineClip(440, 1.0f);
    source->play();
    seconds(0.5f);
    source->pitch = 2;
    EXPECT_TRUE(source->isPlaying()); // a query hands the new pitch over at once, as the frame's end would
    seconds(0.2f);                    // 0.4 s of clip at the new speed
    EXPECT_NEAR(source->time(), 0.9f, 1e-3f);
    seconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SoundFollowsRealTimeNotTheGameTimeScale) {
    source->clip = sineClip(440, 0.5f);
    source->play();
    Time::setTimeScale(0); // the pause panel stops the game, not the sounds
    seconds(0.6f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopDisableAndInactiveObject) {
    source->clip = sineClip(440, 2.0f);
    source->loop = true;
    source->play();
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    source->play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    takeLog();
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_THAT(takeLog(), ElementsAre(HasSubstr("play ignored")));

    source->setEnabled(true);
    source->play();
    source->object().setActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutClipOnlyStops) {
    source->clip = sineClip(440, 2.0f);
    source->play();
    source->clip = nullptr;
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(AudioSourceTest, PlayOnCreateStartsOnceTheBuilderSetTheClip) {
    auto& engineSound = SceneObject::create("Car").addComponent<AudioSource>(); // created before its fields
    engineSound.clip = sineClip(440, 0.5f);
    engineSound.loop = true;
    engineSound.playOnCreate = true;
    EXPECT_FALSE(engineSound.isPlaying());
    seconds(1.0f / 60);
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_FALSE(source->isPlaying()) << "a source without playOnCreate stays quiet";
    // Waking the object again plays it again.
    engineSound.object().setActive(false);
    engineSound.object().setActive(true);
    EXPECT_TRUE(engineSound.isPlaying());
}

TEST_F(AudioSourceTest, CopyKeepsSettingsButIsSilent) {
    source->clip = sineClip(440, 2.0f);
    source->volume = 0.3f;
    source->play();
    SceneObject& copy = instantiate(source->object());
    auto* other = copy.getComponent<AudioSource>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->clip, source->clip);
    EXPECT_FLOAT_EQ(other->volume, 0.3f);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_TRUE(source->isPlaying());
    other->play();
    other->stop(); // each has its own voice
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, NotANumberSettingsAreLoggedOnceAndMadeSafe) {
    source->clip = sineClip(440, 0.5f);
    source->pitch = std::nanf("");
    source->play();
    seconds(0.4f);
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f); // played at pitch 1
    seconds(0.5f);
    EXPECT_EQ(takeLog().size(), 1u);
}

TEST_F(AudioSourceTest, ConsoleReadsPlayingStateAndCallsPlay) {
    source->clip = sineClip(440, 0.5f);
    EXPECT_TRUE(source->invoke("play"));
    FieldRef f;
    ASSERT_TRUE(objectChildField(&source->object(), "AudioSource", f));
    FieldRef playing;
    ASSERT_TRUE(f.child("isPlaying", playing));
    EXPECT_EQ(playing.toText(), "true");
    EXPECT_FALSE(playing.fromText("false")) << "read-only";
}

TEST_F(AudioSourceTest, SourcesSurviveADeviceChange) {
    source->clip = sineClip(440, 1.0f);
    source->play();
    audio::closeDevice(); // a fresh null device: the old voice is gone
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
}

} // namespace
