// engine/render/png_codec.h — PNG files in and out, through libpng with hard limits.
//
// Decoding accepts every standard colour type and bit depth (palette, grey, 16-bit, interlaced,
// transparency chunks) and yields 8-bit RGBA. Files that are malformed, truncated, or larger than
// the limits below are refused with one "IMAGE: ..." log line; nothing in a file can make the decoder
// allocate more than the limits allow. Safe on any thread (no shared state).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct PngLimits {
    uint32_t maxWidth = 8192;
    uint32_t maxHeight = 8192;
    uint64_t maxBytes = 256ull << 20;   // decoded RGBA bytes
    uint32_t maxChunks = 1000;          // ancillary chunks kept in memory
    uint32_t maxChunkBytes = 8u << 20;  // one chunk's allocation
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, top row first (file order)
};

// `what` names the data in the log line ("car_03.png").
[[nodiscard]] std::optional<RgbaImage> decodePng(std::span<const uint8_t> data, std::string_view what = "PNG data",
                                             const PngLimits& limits = {});
// Empty (with a log line) for an image without pixels or with a wrong buffer size.
[[nodiscard]] std::vector<uint8_t> encodePng(const RgbaImage& image);

} // namespace engine
