// Frame time in the real window at 1280x720, two scenes:
//   TuningScene  the game's own garage, as `revline` opens it (content's cars, roster widgets)
//   GarageFrame  a heavier garage-like stand-in that does not change with the content:
// a showroom floor and walls,
// a car of some 13k triangles (body, cabin glass, four wheels, lamps) on a turntable, a licence
// plate in 3D text, a neon projector under the car, the sun with shadows, two lamps, the reflection
// cube map and the roster's widgets (buttons, labels, a slider). Each iteration is one whole frame as
// the application runs it: events, the engine frame, drawing and the swap. Reported: the median and
// the worst of 600 frames after a warm-up, for each quality level asked (default: 2).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" render_bench [--benchmark_filter=/2]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "content/scenes/register_scenes.h"
#include "engine/app/window.h"
#include "engine/save/save_store.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/input/detail/input_state.h"
#include "engine/render/backend/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/render_settings.h"
#include "engine/render/text3d.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Turns its object by a fixed step on each onFrame call, not by elapsed time, so the car's angle
// depends on how many frames have run and not on how fast the machine draws them. Runs on
// different machines therefore time the same poses.
struct Turntable : Component {
    ENGINE_COMPONENT(Turntable)
    void onFrame() override { transform().rotate({0, 0.5f, 0}); }
};

// A null texture leaves the main texture unset, so untextured surfaces can drop the last argument.
// The caller gets the shared pointer back and can still change blend mode, texture scale or
// emission before or after handing it to parts.
std::shared_ptr<Material> material(Color c, float gloss, float metal, std::shared_ptr<Texture> tex = nullptr) {
    auto m = std::make_shared<Material>();
    m->setColor(c);
    m->setFloat("_Glossiness", gloss);
    m->setFloat("_Metallic", metal);
    if (tex) m->setMainTexture(std::move(tex));
    return m;
}

// Position and scale are local to the parent; with a null parent the object stands at the scene's
// root. The returned reference lets a caller hang children on the part, as the rims do on their
// wheels. Meshes and materials are shared pointers, so one can serve several parts.
SceneObject& part(const char* name, SceneObject* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                  Vector3 pos, Vector3 scale) {
    auto& o = SceneObject::create(name, parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshFilter>(std::move(mesh));
    o.addComponent<MeshRenderer>(std::move(m));
    return o;
}

void buildGarage() {
    auto checker = std::make_shared<Texture>(64, 64);
    // Integer division groups texels into squares of 8, and the parity of the sum picks the shade:
    // (0,0) gives 0, dark; (8,0) gives 1, light; (8,8) gives 2, dark again. The 64-texel side
    // holds eight squares.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker->setPixel(x, y, ((x / 8 + y / 8) % 2) ? Color{0.35f, 0.35f, 0.38f, 1} : Color{0.22f, 0.22f, 0.25f, 1});
    checker->apply();
    RenderSettings::setCustomReflection(
        Cubemap::gradient({0.55f, 0.6f, 0.7f, 1}, {0.9f, 0.85f, 0.8f, 1}, {0.15f, 0.15f, 0.17f, 1}, 64));

    auto floor = material(Color::white(), 0.6f, 0, checker);
    floor->setTextureScale("_MainTex", {8, 8});
    part("Floor", nullptr, Mesh::plane(30, 20), floor, {0, 0, 0}, {1, 1, 1});
    auto wall = material({0.5f, 0.52f, 0.55f, 1}, 0.2f, 0);
    part("Back wall", nullptr, Mesh::cube(), wall, {0, 4, 12}, {30, 8, 0.4f});
    part("Left wall", nullptr, Mesh::cube(), wall, {-12, 4, 0}, {0.4f, 8, 30});
    part("Right wall", nullptr, Mesh::cube(), wall, {12, 4, 0}, {0.4f, 8, 30});

    auto& table = SceneObject::create("CarContainer");
    // Everything parented to this object turns with it: body, wheels, lamps, plate and neon
    // projector. The room, the lights and the camera stay still.
    table.addComponent<Turntable>();
    auto paint = material({0.8f, 0.1f, 0.08f, 1}, 0.9f, 0.6f);
    auto glass = material({0.1f, 0.12f, 0.15f, 0.5f}, 1.0f, 0);
    glass->blendMode = BlendMode::Transparent;
    auto rubber = material({0.05f, 0.05f, 0.05f, 1}, 0.3f, 0);
    auto chrome = material({0.9f, 0.9f, 0.9f, 1}, 0.95f, 1.0f);
    auto lamp = material(Color::white(), 0.9f, 0);
    lamp->setColor("_EmissionColor", {1, 0.95f, 0.8f, 1});
    auto body = Mesh::sphere(0.5f, 40, 64); // ~5k triangles, squashed into a body
    // The sphere has radius 0.5 and so a diameter of 1, which makes each scale the finished size:
    // 1.9 wide, 0.7 high, 4.4 long.
    part("Body", &table, body, paint, {0, 0.7f, 0}, {1.9f, 0.7f, 4.4f});
    part("Cabin", &table, Mesh::sphere(0.5f, 24, 48), glass, {0, 1.15f, -0.2f}, {1.5f, 0.6f, 2.2f});
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side and the high bit the end: 0 is (-0.85, -1.35), 1 is
        // (0.85, -1.35), 2 is (-0.85, 1.35) and 3 is (0.85, 1.35).
        float x = i % 2 ? 0.85f : -0.85f, z = i / 2 ? 1.35f : -1.35f;
        auto& wheel = part("Wheel", &table, Mesh::sphere(0.5f, 16, 32), rubber, {x, 0.35f, z}, {0.3f, 0.7f, 0.7f});
        // The rim is a child of the wheel, so the two scales multiply: 0.7 of 0.7 makes it 0.49
        // across. The sign of x shifts it towards the car's outer side.
        part("Rim", &wheel, Mesh::sphere(0.5f, 12, 24), chrome, {x > 0 ? 0.3f : -0.3f, 0, 0}, {0.3f, 0.7f, 0.7f});
    }
    part("Lamp L", &table, Mesh::cube(), lamp, {-0.6f, 0.75f, -2.2f}, {0.35f, 0.12f, 0.05f});
    part("Lamp R", &table, Mesh::cube(), lamp, {0.6f, 0.75f, -2.2f}, {0.35f, 0.12f, 0.05f});
    auto& plate = SceneObject::create("Plate", &table);
    // The body ends at z -2.2, half of 4.4, so -2.23 puts the text just clear of it.
    plate.transform().setLocalPosition({0, 0.45f, -2.23f});
    auto& text = plate.addComponent<Text3D>();
    text.text = "RVL 2024";
    text.characterSize = 0.12f;
    text.color = Color::black();

    auto cookie = std::make_shared<Texture>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // 15.5 is the middle of texels 0 to 31. Alpha falls with distance from there: texel
            // (15,15) has d of about 0.04 and alpha 0.96, while a corner has d of about 1.37,
            // which the clamp turns from a negative alpha into 0.
            float d = length(Vector2{x - 15.5f, y - 15.5f}) / 16;
            cookie->setPixel(x, y, {1, 1, 1, clamp01(1 - d)});
        }
    cookie->apply();
    auto neonMat = std::make_shared<Material>("Projector");
    neonMat->setColor({0.1f, 0.6f, 1.0f, 1});
    neonMat->setTexture("_ShadowTex", cookie);
    auto& neon = SceneObject::create("Neon", &table);
    neon.transform().setLocalPosition({0, 0.4f, 0});
    neon.transform().setLocalRotation(Quaternion::fromEuler(90, 0, 0));
    auto& projector = neon.addComponent<Projector>();
    projector.material = neonMat;
    projector.orthographic = true;
    projector.orthographicSize = 2.6f;
    projector.aspectRatio = 0.6f;
    // Measured from the projector's height of 0.4, a depth of 2 reaches past the floor at y 0.
    projector.farClipPlane = 2;

    auto& sun = SceneObject::create("Sun");
    sun.transform().setRotation(Quaternion::fromEuler(50, -30, 0));
    auto& sunLight = sun.addComponent<Light>();
    sunLight.shadows = true;
    sunLight.intensity = 1.1f;
    for (float x : {-5.0f, 5.0f}) {
        auto& l = SceneObject::create("Lamp");
        l.transform().setPosition({x, 5, -3});
        auto& light = l.addComponent<Light>();
        light.type = LightType::Point;
        light.range = 15;
        light.color = {1, 0.9f, 0.75f, 1};
    }

    auto& camObj = SceneObject::create("CameraPivot");
    camObj.transform().setPosition({4.5f, 2.4f, -6.5f});
    // Must follow setPosition, since the direction is worked out from where the camera stands. The
    // target is the centre of the body.
    camObj.transform().lookAt({0, 0.7f, 0});
    auto& cam = camObj.addComponent<Camera>();
    cam.isMain = true;
    cam.fieldOfView = 45;

    auto& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    auto& money = SceneObject::create("MoneyText", &canvas);
    money.addComponent<UIRect>().place({1, 0}, {360, 70}, {-200, 50});
    money.addComponent<Text>().text = "50000 $";
    const char* names[] = {"Previous", "Next", "Buy", "Select", "Shop", "Tracks"};
    for (int i = 0; i < 6; ++i) {
        auto& b = SceneObject::create(names[i], &canvas);
        // Centres step by 200 from -500 to 500, so the six 180-wide buttons leave gaps of 20.
        b.addComponent<UIRect>().place({0.5f, 1}, {180, 80}, {-500.0f + i * 200, -70});
        b.addComponent<Button>();
        auto& label = SceneObject::create("Text", &b);
        label.addComponent<Text>().text = names[i];
    }
    auto& slider = SceneObject::create("Speed", &canvas);
    slider.addComponent<UIRect>().place({0, 0.5f}, {300, 50}, {200, 0});
    slider.addComponent<Slider>().setValue(0.6f);
}

// One whole frame as the application runs it: events, the engine frame, drawing and the swap;
// median and worst of the timed frames as counters.
void measureFrames(benchmark::State& state, app::Window& window) {
    detail::frameHooks().sampleInput = [](float dt) { detail::beginInputFrame(dt); };
    // The hook holds the window by reference, so it must be cleared before the window is
    // destroyed; the end of this function does that.
    detail::frameHooks().draw = [&] { window.draw(); };
    auto frame = [&] {
        window.pumpEvents();
        // The engine is told 1/60 s whatever the frame really took, so the simulation advances
        // equally on slow and fast machines.
        detail::runFrame(1.0f / 60.0f);
    };
    for (int i = 0; i < 30; ++i) frame(); // uploads, shader variants, warm-up

    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        double m = std::chrono::duration<double, std::milli>(t1 - t0).count();
        ms.push_back(m);
        // The library wants seconds here, while the samples are kept in milliseconds.
        state.SetIterationTime(m / 1000.0);
    }
    // Draw calls and triangles come from the last frame alone; they are not averaged over the run.
    gl::FrameStats stats = window.renderer().lastFrame();
    if (!ms.empty()) {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // With 600 samples this is index 300, the upper of the two middle values.
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["worst_ms"] = sorted.back();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
    }
    detail::frameHooks().sampleInput = nullptr;
    detail::frameHooks().draw = nullptr;
}

// An empty DISPLAY counts as none. On failure the benchmark is already marked as skipped with the
// reason, so the caller only has to return.
bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((display && *display) || (driver && std::string(driver) == "offscreen")) return true;
    state.SkipWithError("no display: run under xvfb-run or with SDL_VIDEODRIVER=offscreen");
    return false;
}

void TuningScene(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    detail::resetEngine();
    detail::resetInput();
    // Goes in before the scene loads, so that progress is kept in memory and not in a file on
    // disk.
    installSaveStore(SaveStore::openInMemory());
    // Vsync is off because a swap that waits for the display's refresh would hide the real frame
    // time.
    auto window = app::Window::open({.width = 1280, .height = 720, .quality = static_cast<int>(state.range(0)), .vsync = false});
    if (!window) {
        state.SkipWithError("the window did not open");
        return;
    }
    // Registration comes first because the scene is then loaded by name.
    content::registerScenes();
    Scenes::loadNow("TuningScene");
    measureFrames(state, *window);
    // Taken after the timed frames, so it costs them nothing. The quality level in the name keeps
    // one run from overwriting another's picture.
    window->screenshot("render_bench_tuning_q" + std::to_string(state.range(0)) + ".png");
    // The engine is reset while the window and the save store still exist; the store is removed
    // next and the window closes on return.
    detail::resetEngine();
    installSaveStore(nullptr);
}

void GarageFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    detail::resetEngine();
    detail::resetInput();
    auto window = app::Window::open({.width = 1280, .height = 720, .quality = static_cast<int>(state.range(0)), .vsync = false});
    if (!window) {
        state.SkipWithError("the window did not open");
        return;
    }
    buildGarage();
    measureFrames(state, *window);
    window->screenshot("render_bench_garage_q" + std::to_string(state.range(0)) + ".png");
    detail::resetEngine();
}

} // namespace

// The fixed count matches the 600 samples reserved in measureFrames and gives each level's worst
// frame the same number of chances. Manual time makes the library report the durations passed to
// SetIterationTime.
BENCHMARK(TuningScene)->Arg(2)->Arg(0)->Arg(4)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GarageFrame)->Arg(2)->Arg(0)->Arg(4)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
