// The image deflater against zlib's own inflater: every shape of picture must come back byte for
// byte as the PNG rows it stands for (a 0 filter byte before each row).
#include "engine/render/detail/image_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds the bytes a stream has to inflate to: h rows of 1 + 4 * w bytes, top row first whatever
// the memory order. For BottomFirst with h = 2, output row 0 is copied from memory row 1. A
// picture without rows gives an empty vector.
std::vector<uint8_t> pngRows(int w, int h, const std::vector<uint8_t>& rgba, RowOrder order) {
    std::vector<uint8_t> rows;
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const int source = order == RowOrder::TopFirst ? y : h - 1 - y;
        rows.push_back(0);
        rows.insert(rows.end(), rgba.begin() + static_cast<long>(source * row), rgba.begin() + static_cast<long>((source + 1) * row));
    }
    return rows;
}

std::vector<uint8_t> inflateWithZlib(const std::vector<uint8_t>& stream, size_t expected) {
    // The 16 spare bytes let a stream that inflates to slightly too much come back longer than
    // expected and fail the comparison.
    std::vector<uint8_t> out(expected + 16);
    uLongf size = static_cast<uLongf>(out.size());
    const int rc = uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
    EXPECT_EQ(rc, Z_OK);
    // A failed inflate returns nothing, which equals the expected bytes of the empty picture, so
    // the check on rc is what catches a failure there.
    out.resize(rc == Z_OK ? size : 0);
    return out;
}

} // namespace

TEST(ImageDeflate, ZlibInflatesEveryShapeOfPicture) {
    struct Case {
        const char* name;
        int w, h;
        std::function<uint32_t(int x, int y)> pixel;
    };
    uint32_t state = 99;
    // Each call moves the captured state on, but the pixels are stored once per case, so both row
    // orders see the same picture.
    const auto noise = [&state](int, int) { return state = state * 1664525u + 1013904223u; };
    // DEFLATE matches are at most 258 bytes long and reach 32768 bytes back. The 700-pixel row
    // holds 2800 bytes, so one match cannot cover it; a row of 8200 pixels takes 1 + 32800 bytes,
    // which puts the row above out of reach.
    const Case cases[] = {
        {"one pixel", 1, 1, [](int, int) { return 0x11223344u; }},
        {"one flat row past 256-byte matches", 700, 1, [](int, int) { return 0xff00ff00u; }},
        {"flat picture", 300, 200, [](int, int) { return 0x80808080u; }},
        {"vertical stripes: matches from above", 97, 60, [](int x, int) { return x % 7 < 3 ? 0xffu : 0xff00u; }},
        {"noise: literals only", 61, 33, noise},
        {"runs two pixels long", 128, 16, [](int x, int y) { return static_cast<uint32_t>((x / 2) * 2654435761u + y); }},
        {"wider than the window: no match from above", 8200, 2, [](int x, int) { return x % 3 ? 0u : 0xffffffffu; }},
        {"empty: no pixels", 0, 0, [](int, int) { return 0u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint32_t v = c.pixel(x, y);
                std::memcpy(&rgba[(static_cast<size_t>(y) * c.w + x) * 4], &v, 4);
            }
        for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
            std::vector<uint8_t> stream = {0xaa}; // appended after what is there
            detail::appendImageDeflate(stream, c.w, c.h, rgba, order);
            ASSERT_EQ(stream[0], 0xaa);
            stream.erase(stream.begin());
            const std::vector<uint8_t> expected = pngRows(c.w, c.h, rgba, order);
            EXPECT_TRUE(inflateWithZlib(stream, expected.size()) == expected);
        }
    }
}

// Flat colour is what liveries are made of: it must shrink to almost nothing.
TEST(ImageDeflate, FlatColourCompressesHard) {
    std::vector<uint8_t> rgba(1024 * 1024 * 4, 0x7f);
    std::vector<uint8_t> stream;
    detail::appendImageDeflate(stream, 1024, 1024, rgba, RowOrder::TopFirst);
    // The input is 4 MiB, so this limit asks for a ratio of about 100 to 1.
    EXPECT_LT(stream.size(), 40u * 1024);
}
