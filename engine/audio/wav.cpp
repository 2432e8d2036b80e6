// RIFF/WAVE reader: walks the chunks, takes "fmt " and "data", converts every sample to float.
#include <cstring>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/decoders.h"

namespace engine::audio::detail {

namespace {

// Turns a WAV file in memory into an AudioClip, or returns null with the reason in `error`.
// decodeWav() finds the chunks, readFormat() checks the header, and sampleAt() converts one sample
// at a time. sampleAt() checks nothing itself: it relies on readFormat() having let through only
// the encodings and widths it handles. The walk ends at the data chunk, so the fmt chunk has to
// come before it.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Builds the value byte by byte, so neither the alignment of p nor the host's byte order matters:
// 34 12 gives 0x1234.
uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
    // The casts keep the shifts unsigned; a top byte of 0x80 or more would otherwise be shifted
    // into the sign of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Once readFormat() has returned it, the tag is PCM or float, never extensible, and blockAlign is
// the nonzero byte size of one frame.
struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// One sample at p, of `bits` (container size) in the given encoding, to -1..1.
float sampleAt(const uint8_t* p, const Format& f) {
    // Float samples are taken as stored, neither scaled nor clamped. The bits are copied with
    // memcpy because reading them through a cast pointer would break the aliasing rules.
    if (f.tag == kFormatFloat) {
        if (f.bits == 32) {
            float v;
            uint32_t raw = u32(p);
            std::memcpy(&v, &raw, 4);
            return v;
        }
        uint64_t raw = static_cast<uint64_t>(u32(p)) | (static_cast<uint64_t>(u32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &raw, 8);
        return static_cast<float>(v);
    }
    switch (f.bits) {
    case 8:
        return (static_cast<int>(p[0]) - 128) / 128.0f; // 8-bit WAV is unsigned
    case 16:
        return static_cast<int16_t>(u16(p)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of a 32-bit word, so that shifting right by 8 carries the
        // sign down: 00 00 80 becomes -8388608, which is -1.0.
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                         static_cast<uint32_t>(p[2]) << 24) >>
                    8;
        return v / 8388608.0f;
    }
    default:
        // 32-bit PCM. The division is done in double and rounded to float once, at the end.
        return static_cast<float>(static_cast<int32_t>(u32(p)) / 2147483648.0);
    }
}

std::optional<Format> readFormat(const uint8_t* p, uint32_t size, std::string& error) {
    if (size < 16) {
        error = "fmt chunk too short";
        return std::nullopt;
    }
    Format f;
    f.tag = u16(p);
    f.channels = u16(p + 2);
    // Capped before the cast, so that a huge rate reaches the range check below as a large number
    // rather than a negative one.
    f.frequency = static_cast<int>(std::min<uint32_t>(u32(p + 4), 0x7fffffff));
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40) {
            error = "extensible fmt chunk too short";
            return std::nullopt;
        }
        // Replacing the tag lets the checks below treat extensible files like plain ones.
        f.tag = u16(p + 24);
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = "format " + std::to_string(f.tag) + " is not PCM or float";
        return std::nullopt;
    }
    const bool intBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    const bool floatBits = f.bits == 32 || f.bits == 64;
    if ((f.tag == kFormatPcm && !intBits) || (f.tag == kFormatFloat && !floatBits)) {
        error = std::to_string(f.bits) + "-bit " + (f.tag == kFormatPcm ? "PCM" : "float") + " is not supported";
        return std::nullopt;
    }
    if (f.channels < 1 || f.channels > AudioClip::kMaxChannels) {
        error = std::to_string(f.channels) + " channels";
        return std::nullopt;
    }
    if (f.frequency < 1 || f.frequency > AudioClip::kMaxFrequency) {
        error = "sample rate " + std::to_string(f.frequency) + " Hz";
        return std::nullopt;
    }
    // Stereo at 16 bits must state 2 * 16 / 8 = 4. decodeWav() divides by this value and steps
    // through the samples by bits / 8, so the two have to agree.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                " channels of " + std::to_string(f.bits) + " bits";
        return std::nullopt;
    }
    return f;
}

} // namespace

std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, const std::string& name, std::string& error) {
    std::optional<Format> format;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t at = 12; // after "RIFF" size "WAVE"
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = u32(chunk + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap: the loop condition guarantees that body is
        // at most bytes.size().
        if (size > bytes.size() - body) {
            error =
                "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            format = readFormat(bytes.data() + body, size, error);
            if (!format) return nullptr;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
            break; // anything after the samples (tags, cue points) is of no use here
        }
        // A chunk of 5 bytes is followed by one padding byte, so the next header starts 6 bytes
        // after the body.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    if (!format) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    // Rounds down, dropping an incomplete last frame: 10 bytes at 4 bytes per frame give 2 frames.
    const int64_t frames = dataSize / format->blockAlign;
    if (frames > kMaxClipFrames) {
        error = "longer than " + std::to_string(kMaxClipFrames) + " frames";
        return nullptr;
    }
    const int sampleBytes = format->bits / 8;
    std::vector<float> samples(static_cast<size_t>(frames * format->channels));
    // The index runs over single samples, with channels interleaved just as in the file.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = sampleAt(data + i * sampleBytes, *format);
    return AudioClip::create(name, format->channels, format->frequency, std::move(samples));
}

} // namespace engine::audio::detail
