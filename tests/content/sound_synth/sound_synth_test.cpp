/*
 * Measures the synthesised sounds as plain sample vectors instead of comparing them with stored
 * waveforms: length, peak, level at both ends, and how far takes differ from each other. Repeated
 * calls must give equal samples, and that is what lets the last test compare wav files made during
 * the build with sounds synthesised afresh here. Those files must therefore exist before the tests
 * run, made by the same synthesiser code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/sound_synth/sound_synth.h"
#include "engine/audio/audio_clip.h"

using namespace content::synth;

namespace {

// Root mean square level of samples from..to-1. An empty range divides by 1 and gives 0 instead of
// NaN. The caller keeps `to` within the vector, as the index is not checked.
float rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / std::max<size_t>(1, to - from)));
}

TEST(SoundSynth, SoundsAreShortLoudEnoughAndEndQuietly) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    // Rows pair with allSounds() by index, so a new sound needs its row at the same position.
    const Case cases[] = {
        {"button", 0.05f, 0.15f}, {"purchase", 0.3f, 1.0f}, {"refusal", 0.3f, 0.8f}, {"repair", 0.5f, 1.2f},
        {"fit1", 0.4f, 1.0f},     {"fit2", 0.4f, 1.0f},     {"fit3", 0.3f, 0.8f},
        {"spray", 0.5f, 1.2f}};
    const std::vector<Sound> sounds = allSounds();
    ASSERT_EQ(sounds.size(), std::size(cases));
    for (size_t i = 0; i < sounds.size(); ++i) {
        const Case& c = cases[i];
        const std::vector<float>& s = sounds[i].samples;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sounds[i].name, c.name);
        const float seconds = static_cast<float>(s.size()) / kRate;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        float peak = 0;
        for (float v : s) {
            // Checked before the peak: std::max(peak, NaN) keeps the old peak, so a NaN sample
            // would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.9f) << "headroom: clips must not reach full scale";
        // Cut off mid-wave, the last samples would click.
        const size_t tail = kRate / 200;
        // The tail is 1/200 s, or 5 ms. A level over that stretch is used because a single last
        // sample could sit at a zero crossing of a loud wave.
        EXPECT_LT(rms(s, s.size() - tail, s.size()), 0.02f);
        EXPECT_LT(std::abs(s.front()), 0.05f);
    }
}

TEST(SoundSynth, SameSamplesOnEveryRun) {
    EXPECT_EQ(purchaseSound(), purchaseSound());
    EXPECT_EQ(repairSound(), repairSound());
    EXPECT_EQ(fitImpactSound(), fitImpactSound());
}

// The shops rotate through the fit sounds: three takes of one sound would defeat the rotation.
TEST(SoundSynth, TheThreeFitSoundsDiffer) {
    const std::vector<float> takes[] = {fitRatchetSound(), fitImpactSound(), fitClunkSound()};
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            // Takes may differ in length, so only the stretch they share is compared. The limit is
            // a mean per sample: 1000 shared samples need a summed difference above 20.
            const size_t n = std::min(takes[a].size(), takes[b].size());
            double difference = 0;
            for (size_t i = 0; i < n; ++i) difference += std::abs(takes[a][i] - takes[b][i]);
            EXPECT_GT(difference / static_cast<double>(n), 0.02) << a << " and " << b;
        }
}

TEST(SoundSynth, CrashesHitAtOnceRingOutAndDifferFromEachOther) {
    std::vector<std::vector<float>> crashes;
    for (int v = 0; v < kCrashVariants; ++v) {
        SCOPED_TRACE(v);
        const std::vector<float> s = crashSound(v);
        const float seconds = static_cast<float>(s.size()) / kRate;
        EXPECT_GE(seconds, 0.6f);
        EXPECT_LE(seconds, 1.2f);
        float peak = 0, earlyPeak = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            ASSERT_TRUE(std::isfinite(s[i]));
            peak = std::max(peak, std::abs(s[i]));
            // kRate / 20 samples are 50 ms. With a peak of 0.8, this early part must exceed 0.64.
            if (i < kRate / 20) earlyPeak = std::max(earlyPeak, std::abs(s[i]));
        }
        EXPECT_GT(peak, 0.5f);
        EXPECT_LT(peak, 0.9f) << "headroom: clips must not reach full scale";
        EXPECT_GT(earlyPeak, 0.8f * peak) << "the loudest moment is the hit, in the first 50 ms";
        EXPECT_LT(std::abs(s.front()), 0.05f);
        const size_t tail = kRate / 200;
        EXPECT_LT(rms(s, s.size() - tail, s.size()), 0.02f) << "no click at the cut";
        // Debris and ringing metal: still audible a quarter of a second after the hit.
        EXPECT_GT(rms(s, kRate / 4, kRate / 4 + kRate / 20), 0.01f);
        // The new crash joins the list only after this loop, so it meets each earlier variant once
        // and never itself.
        for (const auto& other : crashes) EXPECT_NE(s, other);
        crashes.push_back(s);
    }
    EXPECT_EQ(crashSound(kCrashVariants), crashes[0]) << "variants wrap round";
    // Wrapping works downwards too. In C++, -1 % n is -1, so a bare remainder would not reach the
    // last variant.
    EXPECT_EQ(crashSound(-1), crashes[kCrashVariants - 1]);
    EXPECT_EQ(crashSound(1), crashSound(1));
}

// The build wrote the files (target revline_sounds); they load as the synthesiser made them.
TEST(SoundSynth, GeneratedFilesLoadAsClips) {
    for (const Sound& sound : allSounds()) {
        SCOPED_TRACE(sound.name);
        auto clip = engine::loadAudioClip(std::filesystem::path(REVLINE_SOUND_DIR) / (sound.name + ".wav"));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), kRate);
        // Must hold before the loop, which reads both vectors with one index. The tolerance there
        // is two 16-bit steps, about 0.00006, to leave room for rounding.
        ASSERT_EQ(clip->samples().size(), sound.samples.size());
        for (size_t i = 0; i < sound.samples.size(); ++i)
            ASSERT_NEAR(clip->samples()[i], sound.samples[i], 2.0f / 32767) << "16-bit sample " << i;
    }
}

} // namespace
