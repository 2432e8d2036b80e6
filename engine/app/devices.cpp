#include "engine/app/devices.h"

#include <algorithm>
#include <chrono>

#include "engine/app/window.h"
#include "engine/audio/audio_device.h"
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

// A window, OpenGL, ImGui widgets and OpenAL sound; frames as long as they really take.
class RealDevices final : public Devices {
public:
    RealDevices(std::unique_ptr<Window> window, std::filesystem::path launchDir)
        : m_window(std::move(window)), m_launchDir(std::move(launchDir)) {
        detail::resetInput();
        audio::openDevice(audio::Backend::OpenAL);
        Window* w = m_window.get();
        detail::frameHooks().sampleInput = [](float dt) { detail::beginInputFrame(dt); };
        detail::frameHooks().draw = [w] { w->draw(); };
        m_last = Clock::now();
    }
    ~RealDevices() override {
        detail::frameHooks().sampleInput = nullptr;
        detail::frameHooks().draw = nullptr;
        audio::closeDevice();
    }
    bool beginFrame() override { return m_window->pumpEvents(); }
    float frameSeconds() override {
        const Clock::time_point now = Clock::now();
        const float seconds = std::chrono::duration<float>(now - m_last).count();
        m_last = now;
        // The very first frame and frames after a stall (a debugger, a dragged window) count as
        // one ordinary frame rather than a leap that throws cars through walls.
        return seconds > 0 && seconds < 0.25f ? seconds : 1.0f / 60.0f;
    }
    ConsoleDevices consoleHooks() override {
        ConsoleDevices hooks = scriptedInputHooks();
        hooks.screenshot = [this](const std::string& file) {
            return m_window->screenshot((m_launchDir / file).string());
        };
        return hooks;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<Window> m_window;
    std::filesystem::path m_launchDir;
    Clock::time_point m_last;
};

} // namespace

std::unique_ptr<Devices> openDevices(bool headless, const std::filesystem::path& launchDir) {
    if (headless) return std::make_unique<HeadlessDevices>();
    std::unique_ptr<Window> window = Window::open(WindowDef{});
    if (!window) return nullptr; // Window::open said why, and suggested --headless
    return std::make_unique<RealDevices>(std::move(window), launchDir);
}

} // namespace engine::app
