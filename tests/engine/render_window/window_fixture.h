// A real window on a fresh engine per test (the shared EngineTest); skips when there is no display to open it on.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/app/window.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/detail/input_state.h"
#include "engine/render/png_codec.h"
#include "engine/render/render_settings.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {

// SDL window coordinates are top-left based: what a real pointer reports. Left button only.
inline void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = 0;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.which = 0;
        e.button.clicks = 1;
    }
    SDL_PushEvent(&e);
}

inline bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (display && *display) || (driver && std::string(driver) == "offscreen");
}

struct Rgb {
    int r, g, b;
};

class WindowTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no DISPLAY and SDL_VIDEODRIVER is not offscreen: window tests skipped";
        EngineTest::SetUp();
        window = engine::app::Window::open({.width = 1280, .height = 720, .quality = 2, .vsync = false});
        ASSERT_TRUE(window) << "the window did not open although a display is there";
    }
    void TearDown() override {
        EngineTest::TearDown();
        window.reset();
    }

    // One whole frame as the application runs it: events, input step (EngineTest's hook), frame, drawing.
    void frame() {
        window->pumpEvents();
        engine::detail::frameHooks().draw = [this] { window->draw(); };
        engine::detail::runFrame(1.0f / 60.0f);
        engine::detail::frameHooks().draw = nullptr;
    }

    // The screenshot written to the build tree, decoded again: the same path the console uses.
    engine::RgbaImage shot(const std::string& name) {
        std::string path = std::string(REVLINE_ARTEFACT_DIR) + "/" + name;
        EXPECT_TRUE(window->screenshot(path));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = engine::decodePng(bytes, name);
        EXPECT_TRUE(image.has_value());
        return image ? *image : engine::RgbaImage{};
    }

    // Top-left origin, as the PNG stores it.
    static Rgb pixel(const engine::RgbaImage& image, int x, int y) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<engine::app::Window> window;
};

} // namespace enginetest
