// The WAV reader on any bytes behind a RIFF/WAVE header.
#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/decoders.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The header the dispatcher looks for is given, so the fuzzer spends its time on the chunks.
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const uint32_t riff = static_cast<uint32_t>(size + 4);
    std::memcpy(bytes.data() + 4, &riff, 4);
    bytes.insert(bytes.end(), data, data + size);
    std::string error;
    if (auto clip = engine::audio::detail::decodeWav(bytes, "fuzz", error))
        if (clip->channels() < 1 || clip->channels() > engine::AudioClip::kMaxChannels) std::abort();
    return 0;
}
