// Ogg Vorbis through libvorbisfile, the reference decoder, reading from memory.
//
// decodeOgg(bytes)
//   | ov_open_callbacks()  headers; a failed open frees everything it made (libvorbisfile clears itself)
//   | shape checked        channels and rate, as AudioClip::create() would refuse them
//   | length checked       the stated length (last page's granule) against kMaxOggSamples, before any
//                          sample buffer exists; then reserved exactly
//   | ov_read_float()      whole stream; every link must keep the first link's channel count; the
//                          running total is checked against the same bound, whatever the file stated
//   | ov_clear()
#include <algorithm>
#include <cstring>
#include <limits>

#include <vorbis/vorbisfile.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/decoders.h"

namespace engine::audio::detail {

namespace {

struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (stream->bytes.size() - stream->at) / size);
    std::memcpy(out, stream->bytes.data() + stream->at, items * size);
    stream->at += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<int64_t>(stream->at)
                         : whence == SEEK_END ? static_cast<int64_t>(stream->bytes.size())
                                              : -1;
    if (base < 0 || offset < -base || offset > static_cast<int64_t>(stream->bytes.size()) - base) return -1;
    stream->at = static_cast<size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

std::string describe(int code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EREAD: return "read error";
    case OV_EFAULT: return "decoder fault";
    case OV_EBADLINK: return "damaged link in the stream";
    default: return "libvorbisfile error " + std::to_string(code);
    }
}

// Frames decoded per call; libvorbisfile hands back at most one packet's worth anyway.
constexpr int kBlockFrames = 4096;

} // namespace

std::shared_ptr<AudioClip> decodeOgg(std::span<const uint8_t> bytes, const std::string& name, std::string& error) {
    MemoryStream stream{bytes};
    // No close callback: the bytes belong to the caller.
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    OggVorbis_File file;
    if (const int code = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); code < 0) {
        error = "not a readable Ogg Vorbis stream (" + describe(code) + ")";
        return nullptr; // a failed open has already cleared `file`
    }
    struct Closer {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&file};

    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const int frequency = info ? static_cast<int>(std::clamp<long>(info->rate, 0, 0x7fffffff)) : 0;
    if (channels < 1 || channels > AudioClip::kMaxChannels || frequency < 1 || frequency > AudioClip::kMaxFrequency) {
        error = std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz";
        return nullptr;
    }

    const auto tooLong = [&] {
        error = "longer than " + std::to_string(kMaxOggSamples / channels) + " frames of " + std::to_string(channels) +
                " channels";
        return nullptr;
    };
    // A few kilobytes of Vorbis can state, and decode to, hours: refuse before allocating.
    const ogg_int64_t stated = ov_pcm_total(&file, -1);
    if (stated > kMaxOggSamples / channels) return tooLong();
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(std::max<ogg_int64_t>(stated, 0)) * static_cast<size_t>(channels));

    int64_t frames = 0;
    int failure = 0;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        const long got = ov_read_float(&file, &pcm, kBlockFrames, &link);
        if (got == OV_HOLE) continue; // a gap in the data: libvorbisfile resynchronises on the next page
        if (got < 0) {
            failure = static_cast<int>(got);
            break; // a damaged tail: keep what decoded before it
        }
        if (got == 0) break;
        if (const vorbis_info* now = ov_info(&file, link); !now || now->channels != channels) {
            error = "the channel count changes inside the stream";
            return nullptr;
        }
        if (frames + got > kMaxOggSamples / channels) return tooLong();
        frames += got;
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    }
    if (frames == 0) {
        error = "no audio in the stream" + (failure ? " (" + describe(failure) + ")" : std::string());
        return nullptr;
    }
    return AudioClip::create(name, channels, frequency, std::move(samples));
}

} // namespace engine::audio::detail
