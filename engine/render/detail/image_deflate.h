// engine/render/detail/image_deflate.h — a zlib stream for PNG image rows, made for speed.
//
// A general deflater looks for repeats anywhere in the last 32 KB; a livery's repeats are almost all
// the pixel before (flat colour) or the pixel above (shapes taller than a row). This encoder tries
// only those two, greedily, and codes the result with one dynamic Huffman table per block: a
// 1024x1024 livery in a few milliseconds where libdeflate's fastest level takes twice as long and
// libpng's default ten times. Any standard inflater reads the stream (zlib header, Adler-32).
// Safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/png_codec.h"

namespace engine::detail {

// Appends to `out` the zlib stream of a PNG's image data for 8-bit RGBA `rgba` (laid out as `rows`
// says) with filter None on every row: the filter byte, then the row, top row first. The rows are
// read where they are; nothing is copied first.
void appendImageDeflate(std::vector<uint8_t>& out, int width, int height, std::span<const uint8_t> rgba, RowOrder rows);

} // namespace engine::detail
