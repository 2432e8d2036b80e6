#include "engine/app/devices.h"

#include "engine/core/detail/frame.h"
#include "engine/core/log.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/input/detail/input_state.h"

namespace engine::app {

namespace {

ConsoleDevices scriptedInputHooks() {
    ConsoleDevices hooks;
    hooks.key = [](std::string_view name, bool down) { return ScriptedInput::key(name, down); };
    hooks.pressKey = [](std::string_view name) { return ScriptedInput::pressKey(name); };
    hooks.axis = [](std::string_view name, float value) { return ScriptedInput::axis(name, value); };
    return hooks;
}

// No window, no sound card: fixed 1/60 s frames, input only from the console.
class HeadlessDevices final : public Devices {
public:
    HeadlessDevices() {
        detail::resetInput();
        detail::frameHooks().sampleInput = [](float dt) { detail::beginInputFrame(dt); };
        detail::frameHooks().draw = nullptr;
    }
    ~HeadlessDevices() override { detail::frameHooks().sampleInput = nullptr; }
    bool beginFrame() override { return true; }
    float frameSeconds() override { return 1.0f / 60.0f; }
    ConsoleDevices consoleHooks() override { return scriptedInputHooks(); }
};

} // namespace

std::unique_ptr<Devices> openDevices(bool headless, const std::filesystem::path& launchDir) {
    if (headless) return std::make_unique<HeadlessDevices>();
    logError("APP: this build has no window yet; run with --headless");
    return nullptr;
}

} // namespace engine::app
