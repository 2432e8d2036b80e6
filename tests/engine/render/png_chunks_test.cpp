/*
 * Checks readPngChunks and writePngChunks against libpng and against each other. Pictures of
 * repeatable noise are encoded by libpng or by the writer, read back and compared byte for byte.
 * The reader answers with a FastRead value: Decoded when it filled the picture, NotHandled when
 * the file is left to libpng, OverLimit when a limit is exceeded. To reach NotHandled, a good file
 * is altered one way at a time, with CRCs recomputed where the CRC itself is not what is being
 * tested.
 */
#include "engine/render/detail/png_chunks.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
using engine::detail::FastRead;
using engine::detail::readPngChunks;
using engine::detail::writePngChunks;

namespace {

// The seed is fixed, so each call with the same size returns the same picture. The top byte of the
// state is used because the low bits of such a generator repeat quickly; the lowest one merely
// alternates.
RgbaImage noisyPicture(int w, int h) {
    RgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    uint32_t state = 12345;
    for (uint8_t& b : image.rgba) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return image;
}

// libpng hands over the file in many pieces, so each one is appended. The io pointer is the vector
// given to png_set_write_fn.
void appendToVector(png_structp png, png_bytep bytes, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// libpng's writer with one filter for every row, so each filter of the reader meets real data.
std::vector<uint8_t> libpngWith(const RgbaImage& image, int filter) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here; the empty result is what the caller asserts
    // against.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A single flag forces that filter on the rows, while PNG_ALL_FILTERS lets libpng choose for
    // each row.
    png_set_filter(png, 0, filter);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.rgba[static_cast<size_t>(y) * image.width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

uint32_t big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Offset of the first chunk of `type`.
size_t chunkAt(const std::vector<uint8_t>& png, const char* type) {
    // Chunks start after the 8-byte signature and take 12 bytes besides their data: length, type
    // and CRC. IHDR at 8 with 13 data bytes therefore puts the next chunk at 33.
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + big32(&png[at]))
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    // 0 can stand for "not found" because the signature occupies that offset.
    return 0;
}

} // namespace

TEST(PngChunks, ReadsEveryFilterTypeAsLibpngWroteIt) {
    const RgbaImage picture = noisyPicture(37, 11);
    const std::pair<const char*, int> filters[] = {
        {"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB}, {"up", PNG_FILTER_UP},
        {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS},
    };
    for (auto [name, filter] : filters) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> png = libpngWith(picture, filter);
        ASSERT_FALSE(png.empty());
        RgbaImage out;
        std::string reason;
        ASSERT_EQ(readPngChunks(png, {}, RowOrder::TopFirst, out, reason), FastRead::Decoded);
        EXPECT_EQ(out.width, 37);
        EXPECT_EQ(out.height, 11);
        EXPECT_TRUE(out.rgba == picture.rgba);
    }
}

TEST(PngChunks, WriterAndReaderAgreeInBothRowOrders) {
    const RgbaImage picture = noisyPicture(64, 48);
    for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
        const std::vector<uint8_t> png = writePngChunks(64, 48, picture.rgba, order);
        RgbaImage out;
        std::string reason;
        // Reading with the order used for writing has to restore the memory layout exactly.
        ASSERT_EQ(readPngChunks(png, {}, order, out, reason), FastRead::Decoded);
        EXPECT_TRUE(out.rgba == picture.rgba);
        // The file itself is top row first whatever the memory order was: libpng reads it so.
        auto viaLibpngOrder = decodePng(png, "ours.png");
        ASSERT_TRUE(viaLibpngOrder);
        const size_t row = 64 * 4;
        // With BottomFirst the last of the 48 rows in memory is the top of the picture, so it must
        // come first in the file.
        const size_t firstFileRow = order == RowOrder::TopFirst ? 0 : 47;
        EXPECT_EQ(std::memcmp(viaLibpngOrder->rgba.data(), &picture.rgba[firstFileRow * row], row), 0);
    }
}

// Whatever the fast reader does not vouch for goes to libpng, never through half checked.
TEST(PngChunks, AnythingUnsoundIsLeftToLibpng) {
    const RgbaImage picture = noisyPicture(16, 16);
    const std::vector<uint8_t> good = writePngChunks(16, 16, picture.rgba, RowOrder::TopFirst);
    const size_t idat = chunkAt(good, "IDAT");
    // An offset of 0 would send the edits below into the signature instead of the image data.
    ASSERT_GT(idat, 0u);
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    {
        auto d = good;
        // Length and type take 8 bytes, so this flips a bit in the sixth data byte.
        d[idat + 8 + 5] ^= 0x01; // data changed, CRC not
        cases.push_back({"IDAT CRC mismatch", d});
    }
    {
        auto d = good;
        d.resize(chunkAt(good, "IEND")); // no IEND
        cases.push_back({"missing IEND", d});
    }
    {
        auto d = good;
        // 8 signature bytes, 8 for length and type, then the last of the 13 IHDR data bytes:
        // offset 28.
        d[8 + 8 + 12] = 1; // interlace byte of IHDR, CRC fixed below
        // A chunk's CRC covers type and data but not the length: 4 + 13 = 17 bytes from offset 12.
        // It is stored big-endian at offset 29. With it corrected, the interlace byte is the only
        // reason left to decline.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &d[8 + 4], 17));
        for (int k = 0; k < 4; ++k) d[8 + 8 + 13 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
        cases.push_back({"interlaced header", d});
    }
    {
        // An unknown critical chunk before IEND, with a correct CRC.
        auto d = good;
        const size_t end = chunkAt(good, "IEND");
        // Zero length, so the chunk is just 12 bytes. The capital first letter marks the type as
        // critical, which means a decoder may not skip it when it does not know it.
        std::vector<uint8_t> chunk = {0, 0, 0, 0, 'Q', 'Q', 'Q', 'Q'};
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &chunk[4], 4));
        for (int k = 0; k < 4; ++k) chunk.push_back(static_cast<uint8_t>(crc >> (24 - 8 * k)));
        d.insert(d.begin() + static_cast<long>(end), chunk.begin(), chunk.end());
        cases.push_back({"unknown critical chunk", d});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage out;
        std::string reason;
        EXPECT_EQ(readPngChunks(c.data, {}, RowOrder::TopFirst, out, reason), FastRead::NotHandled);
    }
    RgbaImage out;
    std::string reason;
    // One pixel below the real width. The result differs from NotHandled, and the reason has to
    // name the picture's size.
    EXPECT_EQ(readPngChunks(good, {.maxWidth = 15}, RowOrder::TopFirst, out, reason), FastRead::OverLimit);
    EXPECT_NE(reason.find("16x16"), std::string::npos) << reason;
}
