// The garage in a real window: a click on the car with the painter open stamps where the pointer is,
// and the frame shows it there, on the car's body, drawn from the canvas the CPU composed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/scenes/register_scenes.h"
#include "engine/render/mesh_renderer.h"
#include "content/scenes/tuning_scene.h"
#include "engine/render/camera.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/render_texture.h"
#include "engine/ui/ui.h"
#include "paint/change_color.h"
#include "paint/texture_painter.h"
#include "tests/engine/render_window/window_fixture.h"

using enginetest::pushMouse;
using enginetest::Rgb;

namespace {

namespace fs = std::filesystem;

class PainterWindow : public enginetest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        before = fs::current_path();
        dir = fs::temp_directory_path() / ("revline-painter-window-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::current_path(dir); // the livery folder lives under it
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (!dir.empty()) {
            fs::current_path(before);
            fs::remove_all(dir);
        }
    }
    static void click(const char* path) {
        engine::SceneObject* o = engine::findObject(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<engine::Button>()->press()) << path;
    }
    fs::path before, dir;
};

} // namespace

TEST_F(PainterWindow, AClickOnTheCarShowsTheStampThere) {
    content::registerScenes();
    ASSERT_TRUE(engine::Scenes::loadNow(content::kTuningScene));
    frame();
    auto* shop = engine::findObject("Garage")->getComponent<paint::ChangeColor>();
    auto* painter = engine::findObject("Garage")->getComponent<paint::TexturePainter>();
    ASSERT_TRUE(shop && painter);
    // A white car, so the stamp's own colour shows.
    shop->SetR(1);
    shop->SetG(1);
    shop->SetB(1);
    click("Canvas/MainMenu/Livery");
    painter->SetBrushDecal(36); // the solid square
    painter->SetBrushSize(2);
    painter->RedDecalMaterial(1);
    painter->GreenDecalMaterial(0.05f);
    painter->BlueDecalMaterial(0.05f);
    for (int i = 0; i < 30; ++i) frame();

    // The middle of the body's right side, as the garage camera sees it (y from the top).
    engine::Camera* view = engine::Camera::main();
    ASSERT_NE(view, nullptr);
    engine::Transform* body = engine::findObject("Cars")->transform().child(0)->find("Body");
    ASSERT_NE(body, nullptr);
    // The body's mesh spans its box (the body itself is at unit scale): the middle of its right side.
    const engine::Bounds box = body->object().getComponent<engine::MeshFilter>()->sharedMesh->bounds();
    const engine::Vector3 side = body->pointToWorld({box.max().x, box.center.y + 0.1f * box.extents.y, box.center.z});
    const engine::Vector3 screen = view->worldToScreenPoint(side);
    const int x = static_cast<int>(screen.x), y = 720 - static_cast<int>(screen.y);
    const Rgb plain = pixel(shot("painter-before.png"), x, y);

    pushMouse(SDL_MOUSEMOTION, x, y);
    frame();
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
    // Move away, so the cursor (which previews the stamp) is not what the picture shows.
    pushMouse(SDL_MOUSEMOTION, 40, 700);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(painter->brushCounter, 1);
    const Rgb stamped = pixel(shot("painter-after.png"), x, y);
    EXPECT_GT(plain.g, 120) << "the side is white before";
    EXPECT_GT(stamped.r, 2 * stamped.g + 20) << "red after: " << stamped.r << "," << stamped.g << "," << stamped.b;
    EXPECT_LT(stamped.g, plain.g / 2);

    // The canvas the window showed is the very image a headless run composes from the same scene.
    engine::CpuCompositor fresh;
    engine::Texture headless;
    fresh.compose(*painter->canvasCam, headless);
    const auto& shown = *painter->canvasTexture->texture();
    ASSERT_EQ(headless.data().size(), shown.data().size());
    EXPECT_TRUE(std::equal(headless.data().begin(), headless.data().end(), shown.data().begin()));
}
