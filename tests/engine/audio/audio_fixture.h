// Helpers for the audio suites: synthetic clips, captured log lines, signal measurements.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/detail/audio_device.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"

#ifdef REVLINE_HAVE_SNDFILE
#include <sndfile.h>
#include <unistd.h>
#endif

namespace audiotest {

// Gives interleaved samples with the same value in all channels of a frame: 0.1 seconds at 44100
// in stereo is 4410 frames and 8820 floats. The phase is worked out in double, so it stays
// accurate late in a long clip.
inline std::vector<float> sine(float hz, float seconds, int rate, float amplitude = 0.8f, int channels = 1) {
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> s(frames * channels);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[f * channels + c] = amplitude * std::sin(2 * std::numbers::pi_v<double> * hz * f / rate);
    return s;
}

inline std::shared_ptr<engine::AudioClip> sineClip(float hz, float seconds, int rate = 48000, float amplitude = 0.8f) {
    return engine::AudioClip::create("sine", 1, rate, sine(hz, seconds, rate, amplitude));
}

// Frequency from rising zero crossings, interpolated between samples.
inline double frequencyOf(const std::vector<float>& s, int rate) {
    // -1 means no crossing found yet; real positions are zero or more.
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Draws a straight line between the two samples: from -0.25 to 0.75 the crossing lies
            // 0.25 of a step after the first.
            const double t = (i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    // A period needs two crossings; this also keeps the division below away from zero.
    if (crossings < 2) return 0;
    // Crossings enclose one period fewer than their number: three of them spread over 200 samples
    // at 44100 give 2 * 44100 / 200 = 441 Hz.
    return (crossings - 1) * rate / (last - first);
}

inline float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

#ifdef REVLINE_HAVE_SNDFILE
// Ogg Vorbis bytes of `samples`, encoded with libsndfile into a temporary file.
inline std::vector<uint8_t> encodeOgg(const std::vector<float>& samples, int channels, int rate) {
    const auto file = std::filesystem::temp_directory_path() / ("revline_ogg_" + std::to_string(::getpid()) + ".ogg");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // EXPECT_NE records the failure but lets the function go on, so the null handle has to be
    // caught here.
    if (!f) return {};
    // This call counts frames, not single samples, hence the division by channels.
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing finishes the Ogg stream on disk, so it must come before the file is read back.
    sf_close(f);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
}
#endif

// A fresh engine per test (the shared EngineTest: the device closed, the null backend in use), log captured.
class AudioTest : public testsupport::EngineTest {
protected:
    // Rounds to whole frames at 60 to the second, so 0.05 seconds is 3 frames.
    static void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
};

} // namespace audiotest
