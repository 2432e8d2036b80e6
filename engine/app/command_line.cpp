#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>

#include "engine/app/application.h"

namespace engine::app {

namespace {

// CLI11 reads "-1" into an unsigned seed as 2^64 - 1 and wraps values past 2^64 without a word; a seed
// is written down to replay a run, so only the plain decimal form of a 64-bit value is taken.
std::optional<uint64_t> parseSeed(const std::string& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<AppOptions> parseCommandLine(int argc, char** argv, const std::string& defaultScene, int& exitCode) {
    AppOptions options;
    options.scene = defaultScene;
    CLI::App cli{"Revline: tune cars in the garage, then drive them."};
    cli.add_flag("--headless", options.headless, "no window and no sound device; fixed 1/60 s frames");
    cli.add_option("--script", options.script, "run automation console commands from FILE, or - for standard input")
        ->check([](const std::string& file) {
            return file.empty() ? std::string("an empty script name names no file") : std::string();
        });
    cli.add_option("--scene", options.scene, "the first scene")->capture_default_str();
    // An empty folder would silently fall back to the player's real profile, the one thing a tool
    // passing --data-dir means to keep away from.
    cli.add_option("--data-dir", options.dataDir, "the player's data folder (also the working directory)")
        ->check([](const std::string& folder) {
            return folder.empty() ? std::string("an empty folder name would use the player's own profile")
                                  : std::string();
        });
    std::string seed;
    auto* seedOption =
        cli.add_option("--seed", seed, "seed of the shared random generator (0 to 18446744073709551615)")
            ->check([](const std::string& text) {
                return parseSeed(text) ? std::string() : "'" + text + "' is not a whole number from 0 to 2^64 - 1";
            });
    long frames = 0;
    auto* framesOption = cli.add_option("--frames", frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = cli.exit(e);
        return std::nullopt;
    }
    if (*seedOption) options.seed = parseSeed(seed);
    if (*framesOption) options.frames = frames;
    return options;
}

std::filesystem::path playerDataDirectory(const std::string& override) {
    if (!override.empty()) return std::filesystem::absolute(override);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "revline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "revline";
    return std::filesystem::absolute("revline-data");
}

} // namespace engine::app
