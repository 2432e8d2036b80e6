/*
 * Drives decodePng and encodePng from the outside with the PngSuite files, round trips, size
 * limits, damaged data and chunks with extreme lengths. The contract checked throughout is that a
 * refused image yields no picture and exactly one log line, while a good one decodes silently to
 * four bytes per pixel. LogCapture makes that countable by replacing the log sink for a scope.
 * Memory use is measured by running the decode in a forked child, so those tests rely on POSIX
 * process calls. The PngSuite tests are skipped when their folder is not there.
 */
#include "engine/render/png_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kSuite = fs::path(REVLINE_SHARED_TESTDATA) / "pngsuite";

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty vector,
// which the decoder refuses, so a missing suite file shows up as a failed decode.
std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Log lines for the duration of a scope.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink keeps a pointer to this object, which therefore has to stay in place until the
    // destructor removes the sink. Removal does not bring back an earlier capture, so two captures
    // must not overlap.
    LogCapture() {
        setLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
};

// A repeatable picture whose four channels follow different formulas, so swapped channels or
// shifted rows change the bytes. Values wrap at 256: at x = 40 red is 280 - 256 = 24. Alpha varies
// too, from 255 at the left edge down to 156 at x = 99.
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
    // Skipping in SetUp keeps the test body from running, so a checkout without the suite reports
    // skipped tests rather than failures.
    void SetUp() override {
        if (!fs::is_directory(kSuite)) GTEST_SKIP() << "PngSuite not found beside the project (" << kSuite << ")";
    }
    // The file name doubles as the label the decoder puts into its log lines.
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
        // One capture per file, so the line count belongs to this file alone.
        LogCapture capture;
        std::optional<RgbaImage> image = decodePng(readFile(entry.path()), name);
        if (name[0] == 'x') {
            ++corrupt;
            EXPECT_FALSE(image);
            ASSERT_EQ(capture.lines.size(), 1u);
            // rfind with position 0 can match only at the start, so this asks whether the line
            // begins with the prefix.
            EXPECT_EQ(capture.lines[0].rfind("IMAGE: " + name + ": ", 0), 0u) << capture.lines[0];
        } else {
            ++good;
            ASSERT_TRUE(image) << (capture.lines.empty() ? "" : capture.lines[0]);
            EXPECT_TRUE(capture.lines.empty());
            EXPECT_GT(image->width, 0);
            EXPECT_GT(image->height, 0);
            // Four bytes per pixel whatever colour type and bit depth the file stores.
            EXPECT_EQ(image->rgba.size(), static_cast<size_t>(image->width) * image->height * 4);
        }
    }
    // Without these counts an empty or partly copied suite would pass, as the loop would have
    // little or nothing to check.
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
        // 8-bit RGBA: our own reader against libpng's de-interlacing of the same picture.
        {"basn6a08.png", "basi6a08.png"},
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
        // The bit depth in the name depends on the size: 3 gives s03n3p01.png, 9 gives
        // s09n3p02.png and 32 gives s32n3p04.png.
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
        // A grey level is expanded by repeating it in red, green and blue.
        EXPECT_TRUE(grey->rgba[i] == grey->rgba[i + 1] && grey->rgba[i + 1] == grey->rgba[i + 2]);
        sawClear |= grey->rgba[i + 3] == 0;
        sawOpaque |= grey->rgba[i + 3] == 255;
    }
    // Both kinds must occur, otherwise a decoder that ignored the tRNS chunk, or cleared every
    // pixel, would go unnoticed.
    EXPECT_TRUE(sawClear && sawOpaque);
    // No alpha at all: every pixel opaque.
    auto rgb = decode("basn2c08.png");
    ASSERT_TRUE(rgb);
    // Starts at the first alpha byte and steps from pixel to pixel; the assert stops at the first
    // wrong one instead of reporting thousands.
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
    // The picture is 100 by 20 and decodes to 100 * 20 * 4 = 8000 bytes. Each case sets one limit
    // a single unit too low and leaves the others at their defaults, so only that limit can be the
    // cause.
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
    // Limits equal to the real size must pass: they are inclusive.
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
    // A cut at 20 falls inside the IHDR data, and one at 40 inside the header of the chunk after
    // it, which starts at 33. Dropping 13 bytes removes the 12-byte IEND and the last CRC byte of
    // the chunk before it.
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
    // An image without pixels and one holding 10 bytes where 4 * 4 * 4 = 64 are needed each give
    // an empty result and one log line.
    EXPECT_TRUE(encodePng({0, 0, {}}).empty());
    EXPECT_TRUE(encodePng({4, 4, std::vector<uint8_t>(10)}).empty());
    EXPECT_EQ(capture.lines.size(), 2u);
}

namespace {

// The CRC-32 that PNG chunks use, one table lookup per byte; the table is built on the first call.
// Inverting on entry and exit means an earlier result can be passed as crc to continue over more
// bytes, and empty input returns crc unchanged.
uint32_t crc32Of(const uint8_t* p, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// PNG stores its integers most significant byte first: 0x7ffffff0 is written as 7f ff ff f0.
void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// `png` with one chunk put right after IHDR: `statedLength` in its header, `body` as its bytes (a
// stated length beyond the body is what a hostile file does), a valid CRC over what is there.
std::vector<uint8_t> withChunk(const std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body,
                               uint32_t statedLength) {
    // 8 signature bytes, 12 for length, type and CRC, and 13 of IHDR data: 33. The png passed in
    // must be at least that long and start with IHDR.
    constexpr size_t kAfterIhdr = 8 + 12 + 13;
    std::vector<uint8_t> chunk;
    putBigEndian32(chunk, statedLength);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    // The length field comes first in the chunk and is not covered by the CRC, so the first 4
    // bytes are left out.
    putBigEndian32(chunk, crc32Of(chunk.data() + 4, chunk.size() - 4));
    std::vector<uint8_t> out;
    out.reserve(png.size() + chunk.size());
    out.insert(out.end(), png.begin(), png.begin() + kAfterIhdr);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + kAfterIhdr, png.end());
    return out;
}

// Runs `body` in a child and returns how far its peak resident memory rose, in MiB (-1 if it crashed).
long peakGrowthMiB(const std::function<void()>& body) {
    // A process's peak only ever rises, so each measurement gets a child of its own and memory
    // freed by earlier work in the test cannot hide a new peak. The child sends its result back
    // through the pipe.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        // Whatever the body changes, captured log lines included, stays in the child's copy of
        // memory and never reaches the parent.
        body();
        ::getrusage(RUSAGE_SELF, &after);
        // Linux reports ru_maxrss in KiB, so this is whole MiB, rounded down. The child then
        // leaves through _exit; returning would run the remaining tests a second time in it.
        const long growth = (after.ru_maxrss - before.ru_maxrss) / 1024;
        ::_exit(::write(pipeEnds[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The parent's write end is closed by now, so if the child dies without writing, the read ends
    // at once instead of waiting for ever.
    long growth = -1;
    if (::read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(pipeEnds[0]);
    // Waiting also reaps the child, so repeated measurements leave no zombie processes behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

// The chunks libpng 1.6 reads whole at their stated length, one it reads small, one it does not know.
const char* const kAncillaryTypes[] = {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "iCCP", "gAMA", "prVt"};

} // namespace

// The tester's 106-byte file: a text chunk stating 2 GB made libpng allocate all of it.
TEST(PngCodec, ChunkStatingMoreThanTheFileHoldsIsRefusedBeforeAllocating) {
    const std::vector<uint8_t> good = encodePng(gradient(4, 4));
    for (const char* type : kAncillaryTypes) {
        SCOPED_TRACE(type);
        // The stated length, 2147483632, is still within the format's maximum of 2^31 - 1, so the
        // refusal has to come from comparing it with the bytes the file really has. The body is
        // only 3 bytes long.
        const std::vector<uint8_t> hostile = withChunk(good, type, {'k', 0, 'v'}, 0x7ffffff0u);
        EXPECT_LT(hostile.size(), 200u);
        LogCapture capture;
        EXPECT_FALSE(decodePng(hostile, "hostile.png"));
        ASSERT_EQ(capture.lines.size(), 1u);
        // The line has to name the offending chunk type, not just the file.
        EXPECT_EQ(capture.lines[0].rfind("IMAGE: hostile.png: chunk " + std::string(type), 0), 0u) << capture.lines[0];
        EXPECT_LT(peakGrowthMiB([&] { (void)decodePng(hostile, "hostile.png"); }), 16);
    }
    LogCapture capture;
    // One more than the largest length PNG permits, which is reported with a different message
    // from the one for a file that is too short.
    EXPECT_FALSE(decodePng(withChunk(good, "tEXt", {}, 0x80000000u), "over.png"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("over the format's limit"), std::string::npos) << capture.lines[0];
}

// Chunks we never use are skipped unread, however large: the pixels are those of the plain file.
TEST(PngCodec, LargeAncillaryChunksAreSkippedUnread) {
    const RgbaImage picture = gradient(16, 8);
    const std::vector<uint8_t> plain = encodePng(picture);
    // 12 MiB is twice the growth allowed below, so even a single copy of the chunk would exceed
    // it.
    const std::vector<uint8_t> large(12u << 20, 'x'); // over the 8 MiB chunk limit
    for (const char* type : kAncillaryTypes) {
        SCOPED_TRACE(type);
        // Here the stated length is true and the CRC matches, so the file is valid and must
        // decode.
        const std::vector<uint8_t> png = withChunk(plain, type, large, static_cast<uint32_t>(large.size()));
        LogCapture capture;
        // Only the file's own bytes are resident: no second copy of the chunk.
        EXPECT_LT(peakGrowthMiB([&] { (void)decodePng(png, "large.png"); }), 6);
        // Decoded again in this process, because the child's picture and log lines were lost with
        // it.
        const std::optional<RgbaImage> image = decodePng(png, "large.png");
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->rgba == picture.rgba);
        EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
    }
}

