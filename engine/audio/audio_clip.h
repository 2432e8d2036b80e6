// engine/audio/audio_clip.h — a decoded sound: interleaved float samples in memory.
//
//   std::shared_ptr<AudioClip> buy = loadAudioClip("Sounds/buy.wav");
//   if (!buy) ... // one "AUDIO: ..." line was logged; play nothing
//
// Clips are immutable once made and shared between sources (std::shared_ptr), so any number of
// sources may play one clip. WAV (PCM 8/16/24/32-bit integer, 32/64-bit float, plain or
// extensible header) and Ogg Vorbis decode in full at load time; the game's clips are short.
// Decoding touches no engine state: loaders may run on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 384000;

    // `samples` interleaved by channel, nominally -1..1; a partial last frame is dropped.
    // nullptr with one log line for channels outside 1..kMaxChannels or a frequency outside
    // 1..kMaxFrequency.
    [[nodiscard]] static std::shared_ptr<AudioClip> create(std::string name, int channels, int frequency,
                                                           std::vector<float> samples);

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; } // frames per second
    const std::vector<float>& samples() const { return m_samples; }
    int64_t frameCount() const { return static_cast<int64_t>(m_samples.size()) / m_channels; }
    float length() const { return static_cast<float>(static_cast<double>(frameCount()) / m_frequency); } // seconds

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
        : m_name(std::move(name)), m_channels(channels), m_frequency(frequency), m_samples(std::move(samples)) {}

    std::string m_name;
    int m_channels = 1;
    int m_frequency = 44100;
    std::vector<float> m_samples;
};

// Decodes by content (RIFF/WAVE or OggS), not by extension. The clip's name is the file's stem.
// nullptr with one "AUDIO: <file>: <reason>" line for a missing, unknown, truncated or
// inconsistent file.
[[nodiscard]] std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file);
[[nodiscard]] std::shared_ptr<AudioClip> decodeAudioClip(std::span<const uint8_t> bytes, std::string name);

// 16-bit PCM WAV of the clip (samples clamped to -1..1), for generated sounds and tests.
std::vector<uint8_t> encodeWav16(const AudioClip& clip);
// False with one log line when the file cannot be written.
bool saveWav16(const AudioClip& clip, const std::filesystem::path& file);

} // namespace engine
