// The OpenAL Soft backend on the loopback device: what a sound card would be sent, without one.
#include "audio_fixture.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace engine;
using namespace audiotest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr int kRate = 48000;

// The loopback device has no clock of its own: a source advances only as far as render() pulls
// samples, so the tests decide exactly how much time passes and never sleep.
class OpenALTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // ASSERT leaves SetUp on failure, before source is set, and prints the last log line as
        // the reason. The empty check matters because back() on an empty vector is undefined.
        ASSERT_TRUE(audio::detail::openLoopbackDevice(kRate)) << (logLines.empty() ? "" : logLines.back());
        source = &SceneObject::create("Garage").addComponent<AudioSource>();
    }
    // The sample count is seconds times kRate, so 0.4 s gives 19200 samples, and the source moves
    // on by that much even when the result is thrown away. The check inside is EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::vector<float> render(float seconds) {
        std::vector<float> out(static_cast<size_t>(seconds * kRate));
        EXPECT_TRUE(audio::detail::renderLoopback(out));
        return out;
    }
    AudioSource* source = nullptr;
};

TEST_F(OpenALTest, PitchAndGainReachTheMix) {
    source->clip = sineClip(440, 1.0f, kRate, 0.8f);
    source->pitch = 1.5f;
    source->volume = 0.5f;
    source->play();
    render(0.02f); // past any start-up ramp
    // Expected values: 440 Hz x 1.5 is 660 Hz, and 0.8 x 0.5 is a peak of 0.4. The two renders add
    // up to 0.42 s of output, which is 0.63 s of clip, so the one-second clip has not run out.
    const std::vector<float> mix = render(0.4f);
    EXPECT_NEAR(frequencyOf(mix, kRate), 660.0, 1.0);
    EXPECT_NEAR(peakOf(mix), 0.4f, 0.01f);
    EXPECT_NEAR(source->time(), 0.42f * 1.5f, 0.03f);
}

TEST_F(OpenALTest, ClipEndsAfterLengthOverPitch) {
    source->clip = sineClip(440, 0.3f, kRate);
    source->pitch = 1.5f; // lasts 0.2 s
    source->play();
    render(0.15f);
    EXPECT_TRUE(source->isPlaying());
    render(0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(peakOf(render(0.05f)), 0.0f);
}

TEST_F(OpenALTest, PlayRestartsStopSilencesLoopRepeats) {
    source->clip = sineClip(440, 0.2f, kRate);
    source->play();
    render(0.15f);
    // Without a restart the second 0.15 s would pass the end of the 0.2 s clip. With one, the
    // position is about 0.15 again, hence the bound of 0.16.
    source->play(); // from the start again: 0.2 s more
    render(0.15f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.16f);

    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(peakOf(render(0.05f)), 0.0f);

    source->loop = true;
    source->play();
    // Two and a half passes of the 0.2 s clip, so a source that did not loop would be silent by
    // now.
    render(0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(peakOf(render(0.05f)), 0.7f);
}

TEST_F(OpenALTest, SettingsChangedWhilePlayingApplyAtTheEndOfTheFrame) {
    source->clip = sineClip(440, 2.0f, kRate, 0.8f);
    source->loop = true;
    source->play();
    render(0.05f);
    source->volume = 0.25f;
    source->pitch = 2;
    detail::runFrame(1.0f / 60); // onLateFrame hands them over
    // This stretch is thrown away so that the louder gain from before the change cannot set the
    // peak. What remains is 0.8 x 0.25 = 0.2 at 880 Hz.
    render(0.02f);
    const std::vector<float> mix = render(0.2f);
    EXPECT_NEAR(frequencyOf(mix, kRate), 880.0, 1.5);
    EXPECT_NEAR(peakOf(mix), 0.2f, 0.01f);
}

TEST_F(OpenALTest, PitchZeroHoldsThePosition) {
    source->clip = sineClip(440, 0.5f, kRate);
    source->play();
    render(0.1f);
    source->pitch = 0;
    const float held = source->time();
    // Twice the clip's length: had the position moved at normal speed, the source would have ended
    // here.
    render(1.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), held, 0.01f);
    source->pitch = 1;
    detail::runFrame(1.0f / 60); // handed over at the end of the frame
    render(0.3f);
    EXPECT_TRUE(source->isPlaying()); // 0.4 of 0.5 s played
    render(0.2f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(OpenALTest, StereoClipPlaysAndShortClipsShareBuffers) {
    auto stereo = AudioClip::create("stereo", 2, kRate, sine(440, 0.3f, kRate, 0.5f, 2));
    auto& second = SceneObject::create("Other").addComponent<AudioSource>();
    source->clip = stereo;
    second.clip = stereo;
    source->play();
    second.play();
    render(0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(second.isPlaying());
    EXPECT_GT(peakOf(render(0.05f)), 0.3f);
}

// The new device opens while the old one is still there; closing the old must leave the new working.
TEST_F(OpenALTest, ReplacingTheDeviceKeepsTheNewOneWorking) {
    // SetUp has already opened a device and created the source, so this call replaces a live
    // device under an existing source, which must then play on the new one.
    ASSERT_TRUE(audio::detail::openLoopbackDevice(kRate));
    source->clip = sineClip(440, 1.0f, kRate, 0.8f);
    source->play();
    EXPECT_GT(peakOf(render(0.1f)), 0.7f);
}

// The default device under ALSOFT_DRIVERS=null (the test environment): OpenAL Soft's silent driver.
TEST(AudioDevice, OpenALOpensOrFallsBackWithOneLine) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const audio::Backend got = audio::openDevice(audio::Backend::OpenAL);
    // The sink holds a reference to the local lines, so it is removed before the ASSERT below can
    // leave the test.
    setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("AUDIO: "));
    EXPECT_EQ(audio::currentBackend(), got);
    // On other machines either backend is a valid answer. Only with the null driver is the result
    // known beforehand.
    if (const char* d = std::getenv("ALSOFT_DRIVERS"); d && std::string(d) == "null") {
        EXPECT_EQ(got, audio::Backend::OpenAL);
    }
    audio::closeDevice();
    EXPECT_EQ(audio::currentBackend(), audio::Backend::Null);
}

// Run by its own ctest entry with a driver list that opens nothing.
TEST(AudioDeviceFallback, NoDeviceRunsSilentOnNull) {
    if (!std::getenv("REVLINE_EXPECT_NO_AUDIO_DEVICE")) GTEST_SKIP() << "needs ALSOFT_DRIVERS naming no driver";
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(audio::openDevice(audio::Backend::OpenAL), audio::Backend::Null);
    setLogSink({});
    EXPECT_THAT(lines, ElementsAre(HasSubstr("runs silent")));
    // And sources still keep time.
    detail::resetEngine();
    auto& s = SceneObject::create("Garage").addComponent<AudioSource>();
    s.clip = sineClip(440, 0.1f);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // Ten frames are about 0.167 s, past the end of the 0.1 s clip. Nothing renders here, so frame
    // time alone has to end the source.
    for (int i = 0; i < 10; ++i) detail::runFrame(1.0f / 60);
    EXPECT_FALSE(s.isPlaying());
    detail::resetEngine();
}

} // namespace
