// engine/app/window.h — the real window: SDL2 window and GL context, events into engine/input,
// the scene drawn by the OpenGL renderer and the engine/ui widgets drawn with Dear ImGui.
//
// Per frame, in real mode:
//   window->pumpEvents()   before the frame: display requests applied, SDL events into engine/input
//   detail::runFrame(dt)   the frame; its drawing step calls window->draw()
//   window->draw()         cameras, meshes, lights, sprites, text, particles, then widgets; swap
// screenshot() between frames writes what the window shows. Main thread only; one window at a time.
#pragma once

#include <memory>
#include <string>

#include "engine/app/display_settings.h"

namespace engine::gl {
class Renderer;
}

namespace engine::app {

struct WindowDef {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    int quality = 2; // 0..4, QualitySettings
    std::string title = "Revline";
    bool vsync = true; // false for benchmarks: frames as fast as they render
    bool preferGles = false; // ask for GLES 3 first (what phones get); desktop GL 3.3 core otherwise
};

class Window {
public:
    // nullptr after one log line when there is no display (the line says so and suggests
    // --headless) or no usable OpenGL 3.3 / GLES 3 context.
    static std::unique_ptr<Window> open(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Applies display requests, then feeds SDL's keyboard, mouse, touch and controller events
    // into engine/input. False once the player closed the window.
    bool pumpEvents();
    // Renders the current scene and the widgets, then swaps.
    void draw();
    // What the window shows (the last drawn frame, drawn again without swapping), as PNG.
    // False with a log line when the file cannot be written.
    bool screenshot(const std::string& pngPath);

    // Drawable size in pixels.
    int width() const;
    int height() const;

    // ---- Display settings (the same as DisplaySettings; applied at the next pumpEvents) ----
    bool setResolution(int width, int height, bool fullScreen) { return DisplaySettings::setResolution(width, height, fullScreen); }
    void setFullScreen(bool fullScreen) { DisplaySettings::setFullScreen(fullScreen); }
    void setQualityLevel(int level) { DisplaySettings::setQualityLevel(level); }
    int qualityLevel() const { return DisplaySettings::qualityLevel(); }
    void setOrientation(ScreenOrientation o) { DisplaySettings::setOrientation(o); } // stored only
    ScreenOrientation orientation() const { return DisplaySettings::orientation(); }

    gl::Renderer& renderer();

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace engine::app
