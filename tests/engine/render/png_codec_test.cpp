#include "engine/render/png_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kSuite = fs::path(REVLINE_SHARED_TESTDATA) / "pngsuite";

std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Log lines for the duration of a scope.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
};

RgbaImage gradient(int w, int h) {
    RgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 13);
            p[2] = static_cast<uint8_t>((x ^ y) * 3);
            p[3] = static_cast<uint8_t>(255 - x);
        }
    return image;
}

class PngSuite : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(kSuite)) GTEST_SKIP() << "PngSuite not found beside the project (" << kSuite << ")";
    }
    static std::optional<RgbaImage> decode(const std::string& name) {
        return decodePng(readFile(kSuite / name), name);
    }
};

} // namespace

// Every corrupt file ('x' prefix) is refused with exactly one IMAGE line; every other one decodes.
TEST_F(PngSuite, CorruptFilesAreRefusedAndAllOthersDecode) {
    int corrupt = 0, good = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSuite)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(entry.path().lexically_relative(kSuite).string());
        LogCapture capture;
        std::optional<RgbaImage> image = decodePng(readFile(entry.path()), name);
        if (name[0] == 'x') {
            ++corrupt;
            EXPECT_FALSE(image);
            ASSERT_EQ(capture.lines.size(), 1u);
            EXPECT_EQ(capture.lines[0].rfind("IMAGE: " + name + ": ", 0), 0u) << capture.lines[0];
        } else {
            ++good;
            ASSERT_TRUE(image) << (capture.lines.empty() ? "" : capture.lines[0]);
            EXPECT_TRUE(capture.lines.empty());
            EXPECT_GT(image->width, 0);
            EXPECT_GT(image->height, 0);
            EXPECT_EQ(image->rgba.size(), static_cast<size_t>(image->width) * image->height * 4);
        }
    }
    EXPECT_EQ(corrupt, 14);
    EXPECT_GT(good, 200);
}

// The same picture stored differently must decode to the same RGBA: interlacing, zlib level,
// IDAT split, and sizes 1..40 named in the file.
TEST_F(PngSuite, EncodingsOfOnePictureDecodeAlike) {
    const std::pair<const char*, const char*> same[] = {
        {"basn0g01.png", "basi0g01.png"}, {"basn0g02.png", "basi0g02.png"}, {"basn0g04.png", "basi0g04.png"},
        {"basn0g08.png", "basi0g08.png"}, {"basn0g16.png", "basi0g16.png"}, {"basn2c08.png", "basi2c08.png"},
        {"basn2c16.png", "basi2c16.png"}, {"basn3p01.png", "basi3p01.png"}, {"basn3p08.png", "basi3p08.png"},
        {"basn4a08.png", "basi4a08.png"}, {"basn6a16.png", "basi6a16.png"}, {"z00n2c08.png", "z09n2c08.png"},
        {"basn0g16.png", "oi9n0g16.png"}, {"basn2c16.png", "oi4n2c16.png"}, {"s35n3p04.png", "s35i3p04.png"},
    };
    for (auto [a, b] : same) {
        SCOPED_TRACE(std::string(a) + " vs " + b);
        auto ia = decode(a), ib = decode(b);
        ASSERT_TRUE(ia && ib);
        EXPECT_EQ(ia->width, ib->width);
        EXPECT_EQ(ia->height, ib->height);
        EXPECT_TRUE(ia->rgba == ib->rgba);
    }
    for (int n : {1, 2, 3, 7, 9, 32, 33, 39, 40}) {
        char name[32];
        std::snprintf(name, sizeof name, "s%02dn3p%02d.png", n, n <= 4 ? 1 : n <= 9 ? 2 : 4);
        SCOPED_TRACE(name);
        auto image = decode(name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, n);
        EXPECT_EQ(image->height, n);
    }
}

TEST_F(PngSuite, TransparencyAndGreyBecomeRgba) {
    // Grey with a tRNS chunk: the transparent grey level reads alpha 0, the rest opaque.
    auto grey = decode("tbbn0g04.png");
    ASSERT_TRUE(grey);
    bool sawClear = false, sawOpaque = false;
    for (size_t i = 0; i < grey->rgba.size(); i += 4) {
        EXPECT_TRUE(grey->rgba[i] == grey->rgba[i + 1] && grey->rgba[i + 1] == grey->rgba[i + 2]);
        sawClear |= grey->rgba[i + 3] == 0;
        sawOpaque |= grey->rgba[i + 3] == 255;
    }
    EXPECT_TRUE(sawClear && sawOpaque);
    // No alpha at all: every pixel opaque.
    auto rgb = decode("basn2c08.png");
    ASSERT_TRUE(rgb);
    for (size_t i = 3; i < rgb->rgba.size(); i += 4) ASSERT_EQ(rgb->rgba[i], 255);
}

TEST(PngCodec, EncodeDecodeRoundTripIsExact) {
    for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {64, 17}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        RgbaImage image = gradient(w, h);
        std::vector<uint8_t> png = encodePng(image);
        ASSERT_FALSE(png.empty());
        auto back = decodePng(png);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_TRUE(back->rgba == image.rgba);
    }
}

TEST(PngCodec, LimitsRefuseOversizedImagesBeforeAllocating) {
    std::vector<uint8_t> png = encodePng(gradient(100, 20));
    struct Case {
        const char* name;
        PngLimits limits;
    };
    const Case cases[] = {
        {"width over the limit", {.maxWidth = 99}},
        {"height over the limit", {.maxHeight = 19}},
        {"decoded bytes over the limit", {.maxBytes = 100 * 20 * 4 - 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        EXPECT_FALSE(decodePng(png, "big.png", c.limits));
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_EQ(capture.lines[0].rfind("IMAGE: big.png: ", 0), 0u);
    }
    EXPECT_TRUE(decodePng(png, "big.png", {.maxWidth = 100, .maxHeight = 20, .maxBytes = 8000}));
}

TEST(PngCodec, DamagedDataIsRefusedWithOneLine) {
    const std::vector<uint8_t> good = encodePng(gradient(40, 40));
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
    for (size_t cut : {size_t{20}, size_t{40}, good.size() / 2, good.size() - 13})
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x5a; // inside the image data: CRC or zlib check fails
    cases.push_back({"bit damage in IDAT", flipped});
    std::vector<uint8_t> text(good.size(), 'a');
    cases.push_back({"not a PNG", text});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        EXPECT_FALSE(decodePng(c.data, "damaged.png"));
        EXPECT_EQ(capture.lines.size(), 1u);
    }
}

TEST(PngCodec, EncodeRefusesInconsistentImages) {
    LogCapture capture;
    EXPECT_TRUE(encodePng({0, 0, {}}).empty());
    EXPECT_TRUE(encodePng({4, 4, std::vector<uint8_t>(10)}).empty());
    EXPECT_EQ(capture.lines.size(), 2u);
}
