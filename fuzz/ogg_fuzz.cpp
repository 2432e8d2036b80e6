// The Ogg Vorbis reader (libvorbisfile from memory) on any bytes.
#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/decoders.h"
#include "engine/core/log.h"

#include <cstdlib>

// Runs once before the first input; the empty sink keeps messages about refused inputs from
// flooding the output.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // A null clip is a refusal and passes; a clip above the sample limit aborts, which the fuzzer
    // reports.
    if (auto clip = engine::audio::detail::decodeOgg({data, size}, "fuzz", error))
        if (static_cast<int64_t>(clip->samples().size()) > engine::audio::detail::kMaxOggSamples) std::abort();
    return 0;
}
