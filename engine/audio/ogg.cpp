// Ogg Vorbis through stb_vorbis. Debian's libstb carries the implementation: declarations only here.
#include <algorithm>
#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/decoders.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::audio::detail {

std::shared_ptr<AudioClip> decodeOgg(std::span<const uint8_t> bytes, const std::string& name, std::string& error) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int frequency = static_cast<int>(std::min<unsigned>(info.sample_rate, 0x7fffffff));
    if (channels < 1 || channels > AudioClip::kMaxChannels || frequency < 1 || frequency > AudioClip::kMaxFrequency) {
        stb_vorbis_close(v);
        error = std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz";
        return nullptr;
    }
    // The stated length is a hint for the allocation only: a damaged last page may state anything.
    const int64_t stated = stb_vorbis_stream_length_in_samples(v);
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(std::clamp<int64_t>(stated, 0, kMaxClipFrames) * channels));
    std::vector<float> block(4096 * static_cast<size_t>(channels));
    int64_t frames = 0;
    for (;;) {
        const int got =
            stb_vorbis_get_samples_float_interleaved(v, channels, block.data(), static_cast<int>(block.size()));
        if (got <= 0) break;
        frames += got;
        if (frames > kMaxClipFrames) {
            stb_vorbis_close(v);
            error = "longer than " + std::to_string(kMaxClipFrames) + " frames";
            return nullptr;
        }
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(got) * channels);
    }
    const int failure = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (frames == 0) {
        error = "no audio in the stream (stb_vorbis error " + std::to_string(failure) + ")";
        return nullptr;
    }
    return AudioClip::create(name, channels, frequency, std::move(samples));
}

} // namespace engine::audio::detail
