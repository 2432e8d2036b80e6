// decodePng on any bytes: refused or decoded, within the limits, never a crash or a leak.
#include "engine/core/log.h"
#include "engine/render/png_codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small limits keep each input fast; the checks that bound memory are the same at any size.
    const engine::PngLimits limits{.maxWidth = 2048, .maxHeight = 2048, .maxBytes = 16u << 20};
    if (std::optional<engine::RgbaImage> image = engine::decodePng({data, size}, "fuzz", limits))
        if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
    return 0;
}
