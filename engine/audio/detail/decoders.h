// engine/audio/detail/decoders.h — the format readers behind decodeAudioClip().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {
class AudioClip;
}

namespace engine::audio::detail {

// Longest clip decoded, in frames: a file claiming more is refused rather than filling memory.
constexpr int64_t kMaxClipFrames = int64_t(48000) * 60 * 20; // 20 minutes at 48 kHz
// Most samples (frames x channels) an Ogg stream may decode to: 20 minutes mono or 10 stereo at 48 kHz,
// 230 MB of floats. A WAV file holds all its samples, so its size bounds the decoded size; a few
// kilobytes of Vorbis can decode to hours, so this bound is checked before a sample buffer exists.
constexpr int64_t kMaxOggSamples = kMaxClipFrames;

// On failure: nullptr and `error` holds the reason (no log; the caller logs with the file name).
std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, const std::string& name, std::string& error);
std::shared_ptr<AudioClip> decodeOgg(std::span<const uint8_t> bytes, const std::string& name, std::string& error);

} // namespace engine::audio::detail
