// engine/render/detail/png_chunks.h — our own PNG chunk writer and the matching fast reader. engine/render/png_codec.cpp uses them; tests may call them directly.
//
// libpng filters and deflates row by row through zlib: a 1024x1024 livery took 73 ms to encode and
// 13 ms to decode. Filter None and a deflater that looks only at the pixel before and the row above
// (detail/image_deflate.h) write the same image in a few milliseconds, and libdeflate's whole-buffer
// inflate reads it back in about two.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"

namespace engine::detail {

// 8-bit RGBA, no interlace, one IDAT. `rows` says how `rgba` is laid out; the file is always top
// row first. The sizes must be consistent (encodePng checks before calling).
std::vector<uint8_t> writePngChunks(int width, int height, std::span<const uint8_t> rgba, RowOrder rows);

// What the fast reader made of the data.
enum class FastRead {
    Decoded,    // `out` holds the image
    NotHandled, // another layout (palette, 16-bit, interlaced, ...) or damage: libpng decides
    OverLimit,  // larger than the limits; `reason` says how
};

// Reads 8-bit RGBA non-interlaced files whose chunks are all sound (CRCs checked, one zlib stream
// of exactly the image's size, Adler-32 checked, valid filter bytes, IEND present). Anything else is
// NotHandled, so libpng's refusals and messages stay the authority on damaged files. The signature
// and chunk layout must have been checked already.
FastRead readPngChunks(std::span<const uint8_t> data, const PngLimits& limits, RowOrder rows, RgbaImage& out,
                       std::string& reason);

} // namespace engine::detail
