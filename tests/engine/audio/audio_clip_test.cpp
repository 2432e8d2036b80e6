/*
 * Checks that audio bytes become clips with the right shape and samples, or are refused with a
 * single log line. WAV input is built byte by byte from a small description whose defaults give a
 * valid file, so a case states just the field it bends. Ogg input comes from a real encoder when
 * libsndfile is present, and its lossy result is measured by frequency and peak instead of
 * compared sample by sample. Further tests write a clip to disk and load it back, and create clips
 * directly from samples.
 */
#include "audio_fixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>


using namespace engine;
using namespace audiotest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as RIFF files want, whatever the byte order of the machine. Bits
// above the lower 16 are dropped.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so shorter names need padding, as in "fmt " with its space.
void putTag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// Cases set fields with designated initializers, which must follow the order of declaration;
// moving a field here can stop them from compiling.
struct WavSpec {
    // Format tag 1 is integer PCM and 3 is floating point. For an extensible file this is the tag
    // inside the extension, not the one at the head of the chunk.
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int blockAlign = -1; // -1: consistent with channels and bits
    bool extensible = false;
    bool withFmt = true;
    bool withData = true;
    int dataSizeExtra = 0; // claims more data than there is
};

// `before`: chunks written between fmt and data.
Bytes wav(const WavSpec& s, const Bytes& data, const Bytes& before = {}) {
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 0); // patched below
    putTag(b, "WAVE");
    if (s.withFmt) {
        putTag(b, "fmt ");
        // The longer form adds a 2-byte size field and 22 bytes of extension: 2 for valid bits, 4
        // for the channel mask and 16 for the sub-format id, so 16 + 2 + 22 = 40.
        put32(b, s.extensible ? 40 : 16);
        // 0xFFFE marks an extensible header and sends the reader to the sub-format id, whose first
        // two bytes carry the real tag.
        put16(b, s.extensible ? 0xFFFE : s.tag);
        put16(b, s.channels);
        put32(b, s.rate);
        // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes per frame. Integer division turns 12-bit mono
        // into 1, which is why that case states its block size of 2 itself.
        const uint16_t align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
        put32(b, s.rate * align);
        put16(b, align);
        put16(b, s.bits);
        if (s.extensible) {
            put16(b, 22);
            put16(b, s.bits);
            put32(b, 0x4); // channel mask
            put16(b, s.tag);
            static const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            b.insert(b.end(), guidTail, guidTail + 14);
        }
    }
    b.insert(b.end(), before.begin(), before.end());
    if (s.withData) {
        putTag(b, "data");
        // Only the stated size grows with dataSizeExtra; the bytes that follow stay the same, so
        // the chunk claims to reach past the end of the file.
        put32(b, static_cast<uint32_t>(data.size() + s.dataSizeExtra));
        b.insert(b.end(), data.begin(), data.end());
    }
    // The RIFF size leaves out its own tag and size field, 8 bytes. A plain header with 4 data
    // bytes is 12 + 24 + 8 + 4 = 48 bytes long and states 40.
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

Bytes floats(std::initializer_list<float> v) {
    Bytes b;
    for (float f : v) {
        // Copies the bit pattern through an integer so that put32 can lay it out low byte first; a
        // cast would convert the number instead.
        uint32_t raw;
        std::memcpy(&raw, &f, 4);
        put32(b, raw);
    }
    return b;
}

Bytes doubles(std::initializer_list<double> v) {
    Bytes b;
    for (double d : v) {
        uint64_t raw;
        std::memcpy(&raw, &d, 8);
        // The low half goes first, which makes the whole 8 bytes little-endian.
        put32(b, static_cast<uint32_t>(raw));
        put32(b, static_cast<uint32_t>(raw >> 32));
    }
    return b;
}

using AudioClipTest = AudioTest;

// Full scale negative, half negative, silence, half positive in each encoding.
TEST_F(AudioClipTest, WavSampleFormatsDecodeToTheSameFloats) {
    struct Case {
        const char* name;
        WavSpec format;
        Bytes data;
    };
    // 8-bit samples are unsigned with silence at 0x80, so 0x40 gives (64 - 128) / 128 = -0.5. The
    // wider integers are signed: 0xC000 is -16384, and divided by 32768 that is -0.5 as well.
    const Case cases[] = {
        {"8-bit unsigned", {.bits = 8}, {0x00, 0x40, 0x80, 0xC0}},
        {"16-bit", {.bits = 16}, {0x00, 0x80, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x40}},
        {"24-bit", {.bits = 24}, {0x00, 0x00, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}},
        {"32-bit", {.bits = 32}, {0, 0, 0, 0x80, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"32-bit float", {.tag = 3, .bits = 32}, floats({-1, -0.5f, 0, 0.5f})},
        {"64-bit float", {.tag = 3, .bits = 64}, doubles({-1, -0.5, 0, 0.5})},
        {"extensible 16-bit", {.bits = 16, .extensible = true}, {0x00, 0x80, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x40}},
        {"extensible float", {.tag = 3, .bits = 32, .extensible = true}, floats({-1, -0.5f, 0, 0.5f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = decodeAudioClip(wav(c.format, c.data), "beep");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), "beep");
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        // Exact comparison works because these four values are powers of two or zero, which a
        // float holds without rounding.
        EXPECT_THAT(clip->samples(), ElementsAre(-1.0f, -0.5f, 0.0f, 0.5f));
    }
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(AudioClipTest, StereoFramesAndLength) {
    // 3 stereo frames and a stray half frame, after an odd-sized chunk with its pad byte.
    WavSpec format{.channels = 2, .rate = 3, .bits = 16};
    Bytes list;
    putTag(list, "LIST");
    // The stated size is 3 although 4 bytes follow, because the pad byte is not counted. A reader
    // that skips just 3 would look for the next chunk one byte too early.
    put32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0});
    Bytes data;
    // Seven values at two channels make three whole frames and one value left over. At a rate of
    // 3, the three frames last exactly one second.
    for (int i = 0; i < 7; ++i) put16(data, static_cast<uint16_t>(i * 4096));
    auto clip = decodeAudioClip(wav(format, data, list), "stereo");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frameCount(), 3);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    // Index 5 is the right channel of the last whole frame: 5 * 4096 / 32768 = 0.625.
    EXPECT_FLOAT_EQ(clip->samples()[5], 5 * 4096 / 32768.0f);
}

TEST_F(AudioClipTest, BrokenFilesAreRefusedWithOneLine) {
    const Bytes pcm = {0, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The reason is a part of the log line, so a case passes only when the file is refused for the
    // fault it was built with and not for another one met earlier.
    const Case cases[] = {
        {"empty", {}, "neither"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "neither"},
        {"data claims more than the file has", wav({.dataSizeExtra = 100}, pcm), "runs past the end"},
        {"no fmt chunk", wav({.withFmt = false}, pcm), "no fmt"},
        {"no data chunk", wav({.withData = false}, pcm), "no data"},
        {"ADPCM", wav({.tag = 2, .bits = 4}, pcm), "not PCM or float"},
        {"12-bit PCM", wav({.bits = 12, .blockAlign = 2}, pcm), "12-bit"},
        {"16-bit float", wav({.tag = 3, .bits = 16}, pcm), "16-bit float"},
        {"no channels", wav({.channels = 0}, pcm), "0 channels"},
        {"too many channels", wav({.channels = 9}, pcm), "9 channels"},
        {"zero rate", wav({.rate = 0}, pcm), "sample rate 0"},
        {"block size lies", wav({.channels = 2, .blockAlign = 3}, pcm), "block size"},
        {"Ogg page header then garbage", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, "Ogg Vorbis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeAudioClip(c.bytes, "bad"), nullptr);
        // Matching exactly one line also relies on takeLog emptying the log, so that a case does
        // not see the line of the one before.
        EXPECT_THAT(takeLog(), ElementsAre(AllOf(StartsWith("AUDIO: bad: "), HasSubstr(c.reason))));
    }
}

TEST_F(AudioClipTest, SavedWavLoadsBackAndMissingFileIsOneLine) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("revline_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto clip = AudioClip::create("chord", 2, 44100, sine(440, 0.1f, 44100, 0.5f, 2));
    ASSERT_TRUE(saveWav16(*clip, dir / "chord.wav"));
    auto back = loadAudioClip(dir / "chord.wav");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "chord");
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 44100);
    // Asserted before the loop, which indexes both sample lists by the length of the original.
    ASSERT_EQ(back->samples().size(), clip->samples().size());
    for (size_t i = 0; i < clip->samples().size(); ++i)
        ASSERT_NEAR(back->samples()[i], clip->samples()[i], 1.0f / 32767);

    EXPECT_EQ(loadAudioClip(dir / "missing.wav"), nullptr);
    EXPECT_THAT(takeLog(), ElementsAre(AllOf(StartsWith("AUDIO: "), HasSubstr("missing.wav"))));
    std::filesystem::remove_all(dir);
}

TEST_F(AudioClipTest, CreateRefusesImpossibleShapes) {
    EXPECT_EQ(AudioClip::create("x", 0, 44100, {}), nullptr);
    EXPECT_EQ(AudioClip::create("x", 1, 0, {}), nullptr);
    // One line for zero channels and one for a zero rate.
    EXPECT_EQ(takeLog().size(), 2u);
    auto odd = AudioClip::create("x", 2, 100, {0.1f, 0.2f, 0.3f});
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->frameCount(), 1); // the partial frame is dropped
}


TEST_F(AudioClipTest, OggVorbisDecodesFrequencyLengthAndChannels) {
#ifndef REVLINE_HAVE_SNDFILE
    GTEST_SKIP() << "libsndfile1-dev is not installed: no encoder for the Ogg test clips";
#else
    struct Case {
        int channels, rate;
        float hz, seconds;
    };
    const Case cases[] = {{1, 44100, 440, 1.0f}, {2, 48000, 660, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels");
        const Bytes ogg = encodeOgg(sine(c.hz, c.seconds, c.rate, 0.5f, c.channels), c.channels, c.rate);
        auto clip = decodeAudioClip(ogg, "engine");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_NEAR(clip->length(), c.seconds, 0.01f);
        std::vector<float> left;
        // Samples are interleaved, so stepping by the channel count picks out the left one.
        // Measuring the mixed list would count two entries per frame and give a wrong frequency.
        for (int64_t f = 0; f < clip->frameCount(); ++f) left.push_back(clip->samples()[f * c.channels]);
        EXPECT_NEAR(frequencyOf(left, c.rate), c.hz, 1.0);
        EXPECT_NEAR(peakOf(left), 0.5f, 0.05f);
    }
    EXPECT_TRUE(takeLog().empty());
#endif
}

TEST_F(AudioClipTest, OggWithDamagedHeaderIsRefused) {
#ifndef REVLINE_HAVE_SNDFILE
    GTEST_SKIP() << "libsndfile1-dev is not installed: no encoder for the Ogg test clips";
#else
    Bytes ogg = encodeOgg(sine(440, 0.2f, 44100), 1, 44100);
    // Guards the writes below, which touch bytes 29 to 34. The first page header takes 27 bytes
    // plus one segment entry, and a packet type byte comes before the signature, so the signature
    // starts at 29.
    ASSERT_GT(ogg.size(), 64u);
    // The identification header's "vorbis" signature sits right after the first page header.
    for (size_t i = 29; i < 35; ++i) ogg[i] = 'x';
    EXPECT_EQ(decodeAudioClip(ogg, "engine"), nullptr);
    EXPECT_THAT(takeLog(), ElementsAre(StartsWith("AUDIO: engine: ")));
    // A file cut short decodes what it holds or is refused, never more.
    Bytes cut = encodeOgg(sine(440, 1.0f, 44100), 1, 44100);
    cut.resize(cut.size() / 2);
    // Either result is accepted, since how much of half a file can be decoded depends on where the
    // cut falls. A clip must be shorter than the full second, and a refusal must leave one log
    // line; the line from the damaged header was already taken above.
    auto part = decodeAudioClip(cut, "cut");
    if (part) {
        EXPECT_LT(part->length(), 1.0f);
    } else {
        EXPECT_EQ(takeLog().size(), 1u);
    }
#endif
}

} // namespace
