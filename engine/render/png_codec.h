// engine/render/png_codec.h — PNG files in and out: our own chunk writer and fast reader over
// libdeflate (detail/png_chunks.h), libpng for every other layout, with hard limits.
//
// Encoding writes 8-bit RGBA with filter None through a deflater that looks where images repeat
// (detail/image_deflate.h): a 1024x1024 livery in a few milliseconds. Decoding reads that layout (and
// any sound 8-bit RGBA file) with libdeflate instead of libpng, and accepts every standard colour
// type and bit depth (palette, grey, 16-bit, interlaced, transparency chunks) through libpng, always
// yielding 8-bit RGBA. Files that are malformed, truncated, or larger than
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
    std::vector<uint8_t> rgba; // width * height * 4, top row first (file order) unless a RowOrder says otherwise
};

// How the rows of RgbaImage::rgba are laid out. Textures keep row 0 at the bottom; naming it here
// saves them a 4 MB flip on every livery load and save.
enum class RowOrder { TopFirst, BottomFirst };

// `what` names the data in the log line ("car_03.png").
[[nodiscard]] std::optional<RgbaImage> decodePng(std::span<const uint8_t> data, std::string_view what = "PNG data",
                                             const PngLimits& limits = {}, RowOrder rows = RowOrder::TopFirst);
// Empty (with a log line) for an image without pixels or with a wrong buffer size.
[[nodiscard]] std::vector<uint8_t> encodePng(const RgbaImage& image, RowOrder rows = RowOrder::TopFirst);
// The same for pixels held elsewhere (a texture), without copying them first.
[[nodiscard]] std::vector<uint8_t> encodePng(int width, int height, std::span<const uint8_t> rgba, RowOrder rows);

} // namespace engine
