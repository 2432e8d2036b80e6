/*
 * Checks how parseCommandLine turns argument lists into AppOptions. A small helper builds an argv
 * from strings, calls the parser with a default scene name and hands back both the options and the
 * exit code. One test feeds values that must be turned down, the other walks the ends of the seed
 * range and the defaults that hold when nothing is given.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/app/application.h"

using namespace engine::app;

namespace {

struct Parsed {
    std::optional<AppOptions> options;
    int exitCode = 0;
};

// Takes args by value because argv points into these strings, which have to stay put until the
// parser returns. The program name goes in front since arguments proper start at index 1.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "revline");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    p.options = parseCommandLine(static_cast<int>(argv.size()), argv.data(), "TuningScene", p.exitCode);
    return p;
}

TEST(CommandLine, EdgesThatWouldRunSomethingElseAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // 18446744073709551616 is 2^64, one more than a 64-bit seed can hold; the accepted maximum in
    // the next test is one less.
    const Case cases[] = {
        {"empty data folder: the real profile", {"--data-dir", ""}},
        {"empty script name", {"--script", ""}},
        {"negative seed", {"--seed", "-1"}},
        {"seed past 64 bits", {"--seed", "18446744073709551616"}},
        {"seed far past 64 bits", {"--seed", "99999999999999999999999"}},
        {"seed in hex", {"--seed", "0x10"}},
        {"seed with a space", {"--seed", " 5"}},
        {"seed with a fraction", {"--seed", "5.5"}},
        {"empty seed", {"--seed", ""}},
        {"negative frame count", {"--frames", "-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.args);
        EXPECT_FALSE(p.options);
        // Parsed starts exitCode at 0, so a nonzero value shows that the parser set it.
        EXPECT_NE(p.exitCode, 0);
    }
}

TEST(CommandLine, SeedsCoverTheWholeRangeAndDefaultsHold) {
    Parsed p = parse({"--seed", "18446744073709551615", "--data-dir", "somewhere", "--frames", "3"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->seed, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(p.options->dataDir, "somewhere");
    EXPECT_EQ(p.options->frames, 3);
    p = parse({"--seed", "0"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->seed, 0u);
    p = parse({});
    ASSERT_TRUE(p.options);
    EXPECT_FALSE(p.options->seed);
    EXPECT_EQ(p.options->scene, "TuningScene");
    EXPECT_EQ(p.options->dataDir, "");
}

} // namespace
