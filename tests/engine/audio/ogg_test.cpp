// The Ogg Vorbis reader on damaged and hostile streams: refused with one line, nothing leaked (the asan
// preset checks), no buffer sized from what a file merely states.
#include "audio_fixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/audio/detail/decoders.h"

using namespace engine;
using namespace audiotest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Bytes = std::vector<uint8_t>;
using OggTest = AudioTest;

// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected, over the page with its CRC zeroed.
uint32_t oggCrc(const uint8_t* p, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint32_t>(p[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

struct Page {
    size_t offset, size, body; // body: offset of the payload
};

std::vector<Page> pagesOf(const Bytes& b) {
    std::vector<Page> pages;
    for (size_t at = 0; at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0;) {
        const size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
        pages.push_back({at, 27 + segments + body, at + 27 + segments});
        at += 27 + segments + body;
    }
    return pages;
}

// After editing a page, its checksum must be right again or libogg drops the page before Vorbis sees it.
void resealPage(Bytes& b, const Page& page) {
    std::memset(&b[page.offset + 22], 0, 4);
    const uint32_t crc = oggCrc(&b[page.offset], page.size);
    for (int i = 0; i < 4; ++i) b[page.offset + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// Runs `body` in a child and returns how far its peak resident memory rose, in MiB (-1 if it crashed).
long peakGrowthMiB(const std::function<void()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        body();
        ::getrusage(RUSAGE_SELF, &after);
        const long growth = (after.ru_maxrss - before.ru_maxrss) / 1024;
        ::_exit(::write(pipeEnds[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    long growth = -1;
    if (::read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

TEST_F(OggTest, PagesWithoutVorbisAreRefusedWithOneLine) {
    // A well-formed Ogg page whose packet is not a Vorbis header.
    Bytes page = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 8};
    for (char c : std::string("notvorbi")) page.push_back(static_cast<uint8_t>(c));
    resealPage(page, {0, page.size(), 28});
    const Bytes cases[] = {page, Bytes(page.begin(), page.begin() + 20), Bytes{'O', 'g', 'g', 'S'}};
    for (const Bytes& bytes : cases) {
        EXPECT_EQ(decodeAudioClip(bytes, "bad"), nullptr);
        EXPECT_THAT(takeLog(), ::testing::ElementsAre(StartsWith("AUDIO: bad: ")));
    }
}

TEST_F(OggTest, DamagedHeadersAreRefusedAndFreed) {
#ifndef REVLINE_HAVE_SNDFILE
    GTEST_SKIP() << "libsndfile1-dev is not installed: no encoder for the Ogg test clips";
#else
    const Bytes good = encodeOgg(sine(440, 0.3f, 22050, 0.5f, 2), 2, 22050);
    const std::vector<Page> pages = pagesOf(good);
    ASSERT_GE(pages.size(), 3u);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"no channels", [&](Bytes& b) { b[pages[0].body + 11] = 0; }, "readable"},
        {"nine channels", [&](Bytes& b) { b[pages[0].body + 11] = 9; }, "readable"},
        {"no sample rate", [&](Bytes& b) { std::memset(&b[pages[0].body + 12], 0, 4); }, "readable"},
        {"setup header scrambled",
         [&](Bytes& b) {
             for (size_t i = pages[1].body + pages[1].size / 3; i < pages[1].offset + pages[1].size; ++i) b[i] ^= 0xa5;
         },
         "readable"},
        {"headers only", [&](Bytes& b) { b.resize(pages[2].offset); }, "no audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        c.damage(bytes);
        for (const Page& page : pagesOf(bytes)) resealPage(bytes, page);
        EXPECT_EQ(decodeAudioClip(bytes, "engine"), nullptr);
        EXPECT_THAT(takeLog(), ::testing::ElementsAre(AllOf(StartsWith("AUDIO: engine: "), HasSubstr(c.reason))));
    }
#endif
}

// A three-second clip whose last page claims 2^40 frames: refused on the claim, at once. (The old
// reader reserved for the claim, capped only at the 20-minute limit: 460 MB for this file.)
TEST_F(OggTest, StatedLengthBeyondTheLimitIsRefusedBeforeAllocating) {
#ifndef REVLINE_HAVE_SNDFILE
    GTEST_SKIP() << "libsndfile1-dev is not installed: no encoder for the Ogg test clips";
#else
    Bytes bytes = encodeOgg(sine(440, 3.0f, 22050, 0.5f, 2), 2, 22050);
    ASSERT_GE(pagesOf(bytes).size(), 4u) << "the length is the last page's position minus the first audio page's";
    const Page last = pagesOf(bytes).back();
    const uint64_t granule = uint64_t(1) << 40;
    for (int i = 0; i < 8; ++i) bytes[last.offset + 6 + i] = static_cast<uint8_t>(granule >> (8 * i));
    resealPage(bytes, last);
    EXPECT_EQ(decodeAudioClip(bytes, "long"), nullptr);
    EXPECT_THAT(takeLog(), ::testing::ElementsAre(AllOf(StartsWith("AUDIO: long: "), HasSubstr("longer than"))));
    EXPECT_LT(peakGrowthMiB([&] { (void)decodeAudioClip(bytes, "long"); }), 16);
#endif
}

// Cut anywhere: the complete pages decode, never more than the whole; a refusal is one line.
TEST_F(OggTest, StreamCutAnywhereDecodesWhatItHoldsOrIsRefused) {
#ifndef REVLINE_HAVE_SNDFILE
    GTEST_SKIP() << "libsndfile1-dev is not installed: no encoder for the Ogg test clips";
#else
    const Bytes good = encodeOgg(sine(660, 4.0f, 22050, 0.5f), 1, 22050);
    const std::shared_ptr<AudioClip> whole = decodeAudioClip(good, "whole");
    ASSERT_NE(whole, nullptr);
    int decoded = 0;
    for (size_t cut = 1; cut < good.size(); cut += good.size() / 37 + 1) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::shared_ptr<AudioClip> part = decodeAudioClip(std::span(good).first(cut), "cut");
        const std::vector<std::string> log = takeLog();
        if (part) {
            ++decoded;
            EXPECT_LE(part->frameCount(), whole->frameCount());
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_EQ(log.size(), 1u);
        }
    }
    EXPECT_GT(decoded, 0);
    // Cut right after a page: every page up to it decodes, and each later cut gives more.
    const std::vector<Page> pages = pagesOf(good);
    ASSERT_GE(pages.size(), 4u);
    int64_t previous = 0;
    for (size_t k = 2; k + 1 < pages.size(); ++k) {
        const std::shared_ptr<AudioClip> part =
            decodeAudioClip(std::span(good).first(pages[k].offset + pages[k].size), "cut");
        ASSERT_NE(part, nullptr) << "cut after page " << k;
        EXPECT_GT(part->frameCount(), previous);
        previous = part->frameCount();
    }
    EXPECT_LT(previous, whole->frameCount());
#endif
}

} // namespace
