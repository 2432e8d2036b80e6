// A small garage for the paint folder's suites: a selector with `cars` cars, the paint shop and the
// livery painter as the scene parts build them, over materials and pictures made here, a camera
// looking at a flat "car" whose mesh collider maps the screen's middle to texture coordinate
// (0.5, 0.5), and a working directory of its own so livery files never touch the tree.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/input/backend/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/save/save_store.h"
#include "garage/car_selector.h"
#include "paint/change_color.h"
#include "paint/paint_scene_parts.h"
#include "paint/texture_painter.h"
#include "progress/save_keys.h"
#include "tests/support/engine_fixture.h"

namespace painttest {

namespace fs = std::filesystem;

inline std::shared_ptr<engine::Texture> solid(engine::Color c, const char* name, int side = 4) {
    auto t = std::make_shared<engine::Texture>(side, side, c);
    t->name = name;
    return t;
}

inline std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// While alive, no file may grow past `bytes` (a full disk, as the kernel reports it to every user,
// root included): writes past it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

// Runs each test in a fresh working directory (the livery folder lives under it).
class WorkingDirectory {
public:
    WorkingDirectory() {
        m_before = fs::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("revline-paint-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
    }
    ~WorkingDirectory() {
        fs::current_path(m_before);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    const fs::path& path() const { return m_dir; }

private:
    fs::path m_before, m_dir;
};

class PaintTest : public testsupport::EngineTest {
protected:
    static constexpr int kCars = 8;

    void SetUp() override {
        EngineTest::SetUp();
        engine::detail::setScreenSize(1280, 720);
        engine::registerTemplate("DecalEntity", paint::buildDecalEntity);
        cwd = std::make_unique<WorkingDirectory>();
    }
    void TearDown() override {
        cwd.reset();
        EngineTest::TearDown();
    }

    // Builds the garage; `beforeStart` may change the store or fields before the first frame.
    void buildGarage() {
        engine::SceneObject& garageObject = engine::SceneObject::create("Garage");
        selector = &garageObject.addComponent<garage::CarSelector>();
        garageObject.addComponent<engine::AudioSource>();
        for (int i = 0; i < kCars; ++i) {
            garage::CarSelector::Cars c;
            c.name = "Car" + std::to_string(i);
            c.carObj = &engine::SceneObject::create(c.name);
            selector->car.push_back(std::move(c));
        }

        paint::PaintShopDef def;
        for (int i = 0; i < kCars; ++i) {
            engine::SceneObject& plate = engine::SceneObject::create("Plate" + std::to_string(i));
            def.cars.push_back({std::make_shared<engine::Material>(), std::make_shared<engine::Material>(),
                                std::make_shared<engine::Material>(), std::make_shared<engine::Material>(),
                                &plate.addComponent<engine::Text3D>()});
        }
        for (const char* name : {"Livery0", "Livery1", "Livery2", "Livery3"})
            def.liveries.push_back(solid({0.5f, 0.5f, 0.5f, 1}, name));
        def.plateMaterial = std::make_shared<engine::Material>();
        for (const char* name : {"Plate0", "Plate1", "Plate2"}) def.plates.push_back(solid(engine::Color::white(), name));
        def.clear = solid(engine::Color::clear(), "Clear");
        def.windshieldDecals = {solid(engine::Color::clear(), "NoDecal"), solid(engine::Color::black(), "Decal1"),
                                solid(engine::Color::black(), "Decal2"), solid(engine::Color::black(), "Decal3")};
        shop = &paint::addPaintShop(garageObject, *selector, def);

        engine::SceneObject& camObject = engine::SceneObject::create("View");
        camObject.transform().setPosition({0, 0, -5});
        view = &camObject.addComponent<engine::Camera>();
        view->isMain = true;

        paint::PainterDef painterDef;
        for (int i = 0; i < 38; ++i) {
            auto sprite = engine::Sprite::create(solid(engine::Color::white(), "Stamp", 8), 8 / 0.1f);
            painterDef.decals.push_back(sprite);
        }
        painterDef.cursorPaint = painterDef.decals[1];
        painterDef.hood = {0, 0.2f};
        painterDef.left = {0, -0.2f};
        painterDef.right = {0, -0.4f};
        painterDef.front = {-0.3f, 0.4f};
        painterDef.back = {0.3f, 0.4f};
        painter = &paint::addLiveryPainter(garageObject, *selector, *shop, *view, painterDef);
        addCar();
    }

    // A 2 x 2 metre square facing the view at z = 0 whose texture coordinates run 0..1 across it.
    void addCar() {
        engine::SceneObject& car = engine::SceneObject::create("CarBody");
        auto mesh = std::make_shared<engine::PhysicsMesh>();
        mesh->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        car.addComponent<engine::MeshCollider>().sharedMesh = mesh;
        // A box beside it: a collider that is not a mesh.
        engine::SceneObject& crate = engine::SceneObject::create("Crate");
        crate.transform().setPosition({4, 0, 0});
        crate.addComponent<engine::BoxCollider>();
    }

    // The screen point that looks at (x, y, 0).
    engine::Vector2 screenOf(engine::Vector3 world) const {
        const engine::Vector3 s = view->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A tap: the pointer moves there one frame, goes down the next, up after.
    void tap(engine::Vector3 world) {
        engine::ScriptedInput::moveMouse(screenOf(world));
        frames(1);
        engine::ScriptedInput::clickMouse(0);
        frames(2);
    }

    static int livery(int car) { return engine::saveStore().readInt(progress::keys::livery(car), 0); }
    static fs::path liveryFile(const std::string& name) { return fs::current_path() / "Livery" / name; }

    std::unique_ptr<WorkingDirectory> cwd;
    garage::CarSelector* selector = nullptr;
    paint::ChangeColor* shop = nullptr;
    paint::TexturePainter* painter = nullptr;
    engine::Camera* view = nullptr;
};

} // namespace painttest
