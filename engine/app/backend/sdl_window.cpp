// Window::open(def)
//   | SDL video (no display: one line suggesting --headless); controllers are optional
//   | GL 3.3 core context, else GLES 3.0 (phones; the shaders speak both)
//   | renderer installed as the render backend; ImGui with the SDL2 and OpenGL3 backends
// Window::pumpEvents()
//   | display and cursor requests; SDL text input on while a field holds the keyboard
//   | events into ImGui (its own bookkeeping) and engine/input
// Window::draw()
//   | renderer.renderFrame(drawable size)
//   | ImGui frame: mouse from engine/input (ImGui 1.86 polls SDL only with focus, which the
//   |   offscreen driver and injected events never give), widgets, render
//   | SDL text input follows a focus the widgets just changed
//   | swap
#include "engine/app/window.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdio>
#include <fstream>

#include "engine/app/backend/sdl_input.h"
#include "engine/app/backend/widget_drawing.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/keyboard_focus.h"
#include "engine/render/backend/gl_renderer.h"
#include "engine/render/render_settings.h"

namespace engine::app {

namespace {

const char* const kUiFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
constexpr float kUiFontPixels = 48.0f;

bool fileExists(const char* path) {
    if (FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    std::unique_ptr<gl::Renderer> renderer;
    WidgetStyle style;
    uint64_t appliedRequest = 0;
    bool closed = false;
    bool drewOnce = false;
    bool lastCursorVisible = true;
    bool textInput = false;
    CursorLock lastLock = CursorLock::Free;

    ~Impl() {
        if (ImGui::GetCurrentContext()) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        renderer.reset(); // before the context goes
        sdl::closeControllers();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    sdl::PointerSpace space() const {
        sdl::PointerSpace s;
        SDL_GetWindowSize(window, &s.windowWidth, &s.windowHeight);
        SDL_GL_GetDrawableSize(window, &s.drawableWidth, &s.drawableHeight);
        return s;
    }

    void reportSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        engine::detail::reportWindowSize(w, h);
    }

    void applyDisplayRequests() {
        uint64_t rev = engine::detail::displayRequestRevision();
        if (rev == appliedRequest) return;
        appliedRequest = rev;
        Resolution r = DisplaySettings::resolution();
        if (DisplaySettings::fullScreen()) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowSize(window, r.width, r.height);
        }
        reportSize();
    }

    void applyCursor() {
        bool visible = Input::cursorVisible();
        if (visible != lastCursorVisible) {
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
            lastCursorVisible = visible;
        }
        CursorLock lock = Input::cursorLock();
        if (lock != lastLock) {
            SDL_SetRelativeMouseMode(lock == CursorLock::Locked ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowGrab(window, lock == CursorLock::Confined ? SDL_TRUE : SDL_FALSE);
            lastLock = lock;
        }
    }

    // SDL turns keys into text (and a phone shows its keyboard) only while a field holds the
    // keyboard: the rest of the time an input method must not sit between the player and the game.
    void applyTextInput() {
        const bool wanted = KeyboardFocus::holder() != nullptr;
        if (wanted == textInput) return;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        textInput = wanted;
    }

    // The scene and the widgets into the back buffer; `newUi` false re-draws the last widget frame.
    void render(bool newUi) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        renderer->renderFrame(w, h);
        if (newUi) {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGuiIO& io = ImGui::GetIO();
            // Everything in drawable pixels, the unit engine/input and the layout count in.
            io.DisplaySize = {static_cast<float>(w), static_cast<float>(h)};
            io.DisplayFramebufferScale = {1, 1};
            Vector2 mouse = Input::mousePosition();
            io.MousePos = {mouse.x, static_cast<float>(h) - mouse.y};
            for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::getMouseButton(b);
            ImGui::NewFrame();
            drawWidgets(static_cast<float>(w), static_cast<float>(h), style,
                        [this](const std::shared_ptr<Texture>& t) {
                            return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(renderer->textureHandle(t)));
                        });
            ImGui::Render();
            drewOnce = true;
            // A press just focused or left a field: text typed before the next frame must arrive.
            applyTextInput();
        }
        if (drewOnce) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (gles) while (glGetError() != GL_NO_ERROR) {} // the ImGui backend leaves GL_INVALID_ENUM under GLES
    }
};

Window::Window(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

Window::~Window() {
    if (engine::detail::renderBackend() == m->renderer.get()) engine::detail::setRenderBackend(nullptr);
}

std::unique_ptr<Window> Window::open(const WindowDef& def) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Asked first, so that a desktop without any display gets our one line and not the display
    // libraries' complaints on the way to SDL's invisible offscreen fallback.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        log("APP: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless");
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(std::string("APP: no display to open a window on (") + SDL_GetError() + "); run with --headless");
        return nullptr;
    }
    // With no X11 or Wayland display, SDL quietly falls back to its offscreen driver: the game would
    // run in a window nobody can see. Only an explicit SDL_VIDEODRIVER=offscreen (tests) asks for that.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen" && !(requested && std::string_view(requested) == "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        log("APP: no display to open a window on (no X11 or Wayland display found); run with --headless");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log(std::string("INPUT: controllers unavailable: ") + SDL_GetError());

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = std::clamp(def.width, 1, 16384), height = std::clamp(def.height, 1, 16384);
    const bool order[2] = {def.preferGles, !def.preferGles};
    for (bool gles : order) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        flags);
        if (!impl->window) {
            log(std::string("APP: no display to open a window on (") + SDL_GetError() + "); run with --headless");
            return nullptr;
        }
        impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context) {
            impl->gles = gles;
            break;
        }
        SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (!impl->context) {
        log(std::string("APP: no OpenGL 3.3 or GLES 3 context (") + SDL_GetError() + "); run with --headless");
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);

    impl->renderer = gl::Renderer::create({.gles = impl->gles});
    if (!impl->renderer) return nullptr; // the renderer said why

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    for (const char* file : kUiFonts) {
        if (!fileExists(file)) continue;
        ImFontConfig config;
        config.OversampleH = 2;
        impl->style.font = io.Fonts->AddFontFromFileTTF(file, kUiFontPixels, &config);
        if (impl->style.font) break;
    }
    if (!impl->style.font) {
        log("UI: no TrueType font found; widgets use the built-in font");
        ImFontConfig config;
        config.SizePixels = 26;
        impl->style.font = io.Fonts->AddFontDefault(&config);
        impl->style.fontPixels = 26;
    } else {
        impl->style.fontPixels = kUiFontPixels;
    }
    applyMenuStyle();
    ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context);
    SDL_StopTextInput(); // desktop SDL starts with text input on; no field holds the keyboard yet
    ImGui_ImplOpenGL3_Init(impl->gles ? "#version 300 es" : "#version 330 core");

    std::vector<Resolution> modes;
    for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && std::find(modes.begin(), modes.end(), Resolution{mode.w, mode.h}) == modes.end())
            modes.push_back({mode.w, mode.h});
    }
    engine::detail::setDisplayModes(std::move(modes));
    QualitySettings::setLevel(def.quality);
    DisplaySettings::setFullScreen(def.fullScreen);
    impl->appliedRequest = engine::detail::displayRequestRevision();
    impl->reportSize();
    sdl::openControllers();

    log(std::string("APP: window ") + std::to_string(width) + "x" + std::to_string(height) + ", " +
        (impl->gles ? "GLES shaders, " : "") +
        reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    auto window = std::unique_ptr<Window>(new Window(std::move(impl)));
    engine::detail::setRenderBackend(window->m->renderer.get());
    return window;
}

bool Window::pumpEvents() {
    m->applyDisplayRequests();
    m->applyCursor();
    m->applyTextInput();
    const sdl::PointerSpace space = m->space();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        sdl::feedEvent(e, space);
        if (e.type == SDL_QUIT) m->closed = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(m->window))
            m->closed = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m->reportSize();
    }
    return !m->closed;
}

void Window::draw() {
    m->render(true);
    SDL_GL_SwapWindow(m->window);
}

bool Window::screenshot(const std::string& pngPath) {
    m->render(false);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    std::vector<uint8_t> png = encodePng(m->renderer->readScreen(w, h));
    if (png.empty()) return false; // encodePng said why
    std::ofstream out(pngPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        log("APP: cannot write the screenshot " + pngPath);
        return false;
    }
    return true;
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    return h;
}

gl::Renderer& Window::renderer() { return *m->renderer; }

} // namespace engine::app
