// engine/app/devices.h — what differs between a real run and a headless one, chosen once at start.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/app/console.h"

namespace engine::app {

class Devices {
public:
    virtual ~Devices() = default;
    // Before each frame: events in (real mode). False when the player closed the window.
    virtual bool beginFrame() = 0;
    // Game seconds the coming frame adds: fixed 1/60 headless, measured in a window.
    virtual float frameSeconds() = 0;
    // key, pressKey, axis and (real mode) screenshot for the automation console.
    virtual ConsoleDevices consoleHooks() = 0;
};

// Headless: scripted input, null sound, no drawing. Real: SDL window, OpenGL, ImGui, OpenAL.
// nullptr after one log line when the real devices cannot open (no display: it suggests --headless).
// Console file paths are taken relative to `launchDir`.
std::unique_ptr<Devices> openDevices(bool headless, const std::filesystem::path& launchDir);

} // namespace engine::app
