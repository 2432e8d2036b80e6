// engine/app/application.h — the command line and the run of the game, headless or in a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::app {

struct AppOptions {
    bool headless = false;
    std::string script;      // "" none, "-" standard input
    std::string scene;       // first scene
    std::string dataDir;     // "" = the player's data directory
    std::optional<uint64_t> seed;
    std::optional<long> frames; // stop after this many frames
};

// Parses argv. nullopt when the run should end at once (help, bad flags) with `exitCode`.
std::optional<AppOptions> parseCommandLine(int argc, char** argv, const std::string& defaultScene, int& exitCode);

// $XDG_DATA_HOME/revline, else ~/.local/share/revline, unless `override` is given.
std::filesystem::path playerDataDirectory(const std::string& override);

// Runs until the script ends, quit, the frame limit or the window closes; returns the exit code.
// Scenes must be registered before.
int runApplication(const AppOptions& options);

} // namespace engine::app
