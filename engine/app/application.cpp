// runApplication(options)
//   | script opened and paths made absolute   before the working directory moves
//   | data directory made and entered         the SaveStore opens there
//   | window opened (real mode)               or headless: fixed 1/60 s frames, no devices
//   | frame hooks wired: input, physics, drawing
//   | first scene loaded
//   | loop: console script, or frames until --frames, quit or the window closes
//   | quitScene(): onQuit everywhere, then every object goes
#include "engine/app/application.h"

#include <fstream>
#include <iostream>
#include <random>

#include "engine/app/console.h"
#include "engine/app/devices.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/save/save_store.h"

namespace engine::app {

namespace fs = std::filesystem;

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

struct Run {
    const AppOptions& options;
    std::unique_ptr<Devices> devices;
    long framesRun = 0;
    bool stop = false;

    void frame() {
        if (stop) return;
        if (!devices->beginFrame()) {
            stop = true; // the player closed the window
            return;
        }
        detail::runFrame(devices->frameSeconds());
        ++framesRun;
        if (options.frames && framesRun >= *options.frames) stop = true;
    }
};

} // namespace

int runApplication(const AppOptions& options) {
    const fs::path launchDir = fs::current_path();

    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (options.script == "-") {
        script = &std::cin;
    } else if (!options.script.empty()) {
        // A folder opens as a stream on Linux and reads as empty: the run would do nothing and succeed.
        std::error_code ec;
        if (fs::is_directory(launchDir / options.script, ec)) {
            logError("APP: the script " + options.script + " is a folder, not a file of commands");
            return 1;
        }
        scriptFile.open(launchDir / options.script);
        if (!scriptFile) {
            logError("APP: cannot read the script " + options.script);
            return 1;
        }
        script = &scriptFile;
    }

    const fs::path data = playerDataDirectory(options.dataDir);
    std::error_code ec;
    fs::create_directories(data, ec);
    fs::current_path(data, ec);
    if (ec) {
        logError("APP: cannot use the data directory " + data.string() + ": " + ec.message());
        return 1;
    }
    installSaveStore(SaveStore::open(data / "progress.db"));

    Random::seed(options.seed ? *options.seed : std::random_device{}());

    if (!SceneRegistry::contains(options.scene)) {
        logError("APP: no scene named " + options.scene);
        return 1;
    }

    Run run{options, openDevices(options.headless, launchDir)};
    if (!run.devices) return 1; // openDevices said why

    Scenes::loadNow(options.scene);

    int exitCode = 0;
    if (script) {
        ConsoleDevices hooks = run.devices->consoleHooks();
        hooks.runFrame = [&run] { run.frame(); };
        Console console(std::move(hooks), std::cout);
        std::string line;
        bool quit = false;
        while (!run.stop && std::getline(*script, line)) {
            Console::Result r = console.execute(line);
            if (r == Console::Result::Error) {
                exitCode = 1;
                break;
            }
            if (r == Console::Result::Quit) {
                quit = true;
                break;
            }
        }
        // The end of the commands must be the end of the file, not a read that failed halfway.
        if (exitCode == 0 && !quit && !run.stop && script->bad()) {
            logError("APP: reading the script " + options.script + " failed");
            exitCode = 1;
        }
    } else {
        while (!run.stop) run.frame();
    }

    quitScene();
    run.devices.reset();
    installSaveStore(nullptr);
    std::cout.flush();
    return exitCode;
}

} // namespace engine::app
