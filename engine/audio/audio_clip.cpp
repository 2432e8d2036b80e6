/*
 * Turns sound files or bytes into AudioClip objects and writes clips back out as 16-bit WAV.
 * Loading reads the whole file, picks a decoder from the leading bytes and returns a clip or null,
 * with the failure logged here. Saving builds the complete file image in memory first, then writes
 * it in one go. Nothing here keeps state between calls.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/detail/decoders.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
    if (channels < 1 || channels > kMaxChannels) {
        logError("AUDIO: " + name + ": " + std::to_string(channels) + " channels; a clip has 1 to " +
                 std::to_string(kMaxChannels));
        return nullptr;
    }
    if (frequency < 1 || frequency > kMaxFrequency) {
        logError("AUDIO: " + name + ": sample rate " + std::to_string(frequency) + " Hz is outside 1.." +
                 std::to_string(kMaxFrequency));
        return nullptr;
    }
    // Cuts to whole frames: 7 stereo samples become 7 - 7 % 2 = 6, or three frames. The channel
    // check above keeps the divisor from being zero.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, std::move(samples)));
}

namespace {

// `label` names the source in the log line: the file name when there is one.
std::shared_ptr<AudioClip> decodeLabelled(std::span<const uint8_t> bytes, std::string name, const std::string& label) {
    std::string error;
    std::shared_ptr<AudioClip> clip;
    // The length tests come first so that memcmp stays inside the buffer. Bytes 4 to 7 hold the
    // RIFF size, which is not compared; WAVE sits at 8 to 11, hence 12 bytes.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        clip = audio::detail::decodeWav(bytes, name, error);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        clip = audio::detail::decodeOgg(bytes, name, error);
    else
        error = "neither a WAV nor an Ogg Vorbis file";
    // Decoders hand back their reason in `error`, and this single place logs it.
    if (!clip) logError("AUDIO: " + label + ": " + error);
    return clip;
}

} // namespace

std::shared_ptr<AudioClip> decodeAudioClip(std::span<const uint8_t> bytes, std::string name) {
    // Copied before the name is moved away in the call below.
    const std::string label = name;
    return decodeLabelled(bytes, std::move(name), label);
}

std::shared_ptr<AudioClip> loadAudioClip(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logError("AUDIO: " + file.string() + ": cannot be opened");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set badbit, so this catches only real read errors.
    if (in.bad()) {
        logError("AUDIO: " + file.string() + ": read failed");
        return nullptr;
    }
    // For "Sounds/buy.wav" the clip is named "buy", while log lines show the whole path.
    return decodeLabelled(bytes, file.stem().string(), file.string());
}

std::vector<uint8_t> encodeWav16(const AudioClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(clip.channels());
    const uint32_t rate = static_cast<uint32_t>(clip.frequency());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    // Emits the low byte first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte preamble: 44 - 8 = 36 plus the data. One second of
    // mono at 44100 Hz has 88200 data bytes, giving 88236.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : clip.samples()) {
        // std::clamp would let NaN through, and rounding NaN to an integer has no defined result,
        // so it becomes silence.
        const float c = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends symmetric: 1 gives 32767, -1 gives -32767, and 0.5
        // rounds to 16384.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

bool saveWav16(const AudioClip& clip, const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = encodeWav16(clip);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the test below also sees a late write error. A failed
    // open ends up there too, because the stream stays in its failed state.
    out.close();
    if (!out) {
        logError("AUDIO: " + file.string() + ": cannot be written");
        return false;
    }
    return true;
}

} // namespace engine
