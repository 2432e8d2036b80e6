#include <CLI/CLI.hpp>

#include <cstdlib>

#include "engine/app/application.h"

namespace engine::app {

std::optional<AppOptions> parseCommandLine(int argc, char** argv, const std::string& defaultScene, int& exitCode) {
    AppOptions options;
    options.scene = defaultScene;
    CLI::App cli{"Revline: tune cars in the garage, then drive them."};
    cli.add_flag("--headless", options.headless, "no window and no sound device; fixed 1/60 s frames");
    cli.add_option("--script", options.script, "run automation console commands from FILE, or - for standard input");
    cli.add_option("--scene", options.scene, "the first scene")->capture_default_str();
    cli.add_option("--data-dir", options.dataDir, "the player's data folder (also the working directory)");
    uint64_t seed = 0;
    auto* seedOption = cli.add_option("--seed", seed, "seed of the shared random generator");
    long frames = 0;
    auto* framesOption = cli.add_option("--frames", frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = cli.exit(e);
        return std::nullopt;
    }
    if (*seedOption) options.seed = seed;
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
