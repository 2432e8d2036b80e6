// The CPU compositor of orthographic cameras (the livery canvas): what it draws, and that drawing only
// what changed gives the very pixels a full redraw gives.
#include "engine/render/cpu_compositor.h"

#include <gtest/gtest.h>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

constexpr int kCanvasLayer = 8;

// A 64x64 canvas one unit wide: a camera centred on a container, orthographic size 0.5, looking +z.
class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        detail::resetEngine();
        SceneObject& camObject = SceneObject::create("CanvasCam");
        camObject.transform().setPosition({0, 0, -1});
        camera = &camObject.addComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        camera->clearFlags = CameraClear::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        camera->cullingMask = 1u << kCanvasLayer;
        camera->composeOnCpu = true;
        camera->targetTexture = std::make_shared<RenderTexture>(64, 64);
        container = &SceneObject::create("Container");
    }
    void TearDown() override { detail::resetEngine(); }

    SpriteRenderer& stamp(Vector2 at, Color tint, float size = 0.25f, int order = 0) {
        static const std::shared_ptr<Sprite> white = [] {
            auto t = std::make_shared<Texture>(8, 8, Color::white());
            t->mipmaps = false;
            return Sprite::create(t, 8);
        }();
        SceneObject& o = SceneObject::create("Stamp", container);
        o.setLayer(kCanvasLayer);
        o.transform().setLocalPosition({at.x, at.y, 0});
        o.transform().setLocalScale({size, size, 1});
        auto& s = o.addComponent<SpriteRenderer>();
        s.sprite = white;
        s.color = tint;
        s.sortingOrder = order;
        return s;
    }

    const Texture& compose() {
        camera->render();
        return *camera->targetTexture->texture();
    }
    // Pixels as one full redraw of the same scene gives them.
    std::vector<uint8_t> fullRedraw() {
        CpuCompositor fresh;
        Texture image;
        fresh.compose(*camera, image);
        return {image.data().begin(), image.data().end()};
    }
    static Color at(const Texture& t, int x, int y) { return t.getPixel(x, y); }

    Camera* camera = nullptr;
    SceneObject* container = nullptr;
};

void expectColor(Color c, Color want, float tol = 1.5f / 255) {
    EXPECT_NEAR(c.r, want.r, tol);
    EXPECT_NEAR(c.g, want.g, tol);
    EXPECT_NEAR(c.b, want.b, tol);
    EXPECT_NEAR(c.a, want.a, tol);
}

} // namespace

TEST_F(Canvas, StampsBlendOverTheBackgroundQuadInOrder) {
    // The background: a quad showing a texture, left half red, right half blue.
    auto texture = std::make_shared<Texture>(2, 1);
    texture->setPixel(0, 0, Color::red());
    texture->setPixel(1, 0, Color::blue());
    texture->filterMode = FilterMode::Point;
    auto material = std::make_shared<Material>();
    material->setMainTexture(texture);
    SceneObject& quad = SceneObject::create("Background", container);
    quad.setLayer(kCanvasLayer);
    quad.addComponent<MeshFilter>(Mesh::quad());
    quad.addComponent<MeshRenderer>(material);

    stamp({-0.25f, 0}, {0, 1, 0, 0.5f}, 0.25f, 1);
    stamp({-0.25f, 0}, {1, 1, 1, 1}, 0.125f, 2); // over the first: it was made later and sorts higher
    SpriteRenderer& elsewhere = stamp({0.25f, 0.25f}, {1, 1, 0, 1});
    elsewhere.object().setLayer(0); // not on the canvas's layer

    const Texture& image = compose();
    expectColor(at(image, 56, 32), Color::blue());
    expectColor(at(image, 4, 32), Color::red());
    expectColor(at(image, 48, 48), Color::blue()); // the other layer's stamp is not drawn
    expectColor(at(image, 13, 26), {0.5f, 0.5f, 0, 1}); // half green over red
    expectColor(at(image, 16, 32), Color::white());
}

// A quad is two triangles: a half transparent stamp must not be twice as strong on their diagonal.
TEST_F(Canvas, NoPixelOfAStampIsDrawnTwice) {
    stamp({0, 0}, {1, 1, 1, 0.5f}, 0.5f);
    stamp({0.01f, -0.013f}, {1, 0, 0, 0.5f}, 0.3f).object().transform().setLocalEulerAngles({0, 0, 33});
    const Texture& image = compose();
    // Inside the white stamp and away from the red one: one value everywhere.
    const Color inside = at(image, 18, 44);
    expectColor(inside, {0.5f, 0.5f, 0.5f, 1});
    for (int y = 17; y < 47; ++y)
        for (int x = 17; x < 47; ++x) {
            const Color c = at(image, x, y);
            if (c.g < 0.3f) continue; // the red stamp
            ASSERT_NEAR(c.r, inside.r, 1.0f / 255) << x << "," << y;
        }
}

TEST_F(Canvas, DrawingWhatChangedMatchesAFullRedraw) {
    std::vector<SpriteRenderer*> stamps;
    for (int i = 0; i < 12; ++i)
        stamps.push_back(&stamp({-0.4f + 0.07f * i, -0.3f + 0.05f * i}, {0.1f * i, 0.5f, 1 - 0.08f * i, 0.7f}, 0.2f, i));
    compose();
    const uint64_t revision = camera->targetTexture->texture()->revision();
    compose();
    EXPECT_EQ(camera->targetTexture->texture()->revision(), revision) << "nothing changed, nothing drawn";

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a stamp added", [&] { stamps.push_back(&stamp({0.3f, -0.2f}, {1, 0, 0, 1}, 0.3f, 20)); }},
        {"a stamp moved", [&] { stamps[3]->transform().setLocalPosition({0.35f, 0.35f, 0}); }},
        {"a stamp re-tinted", [&] { stamps[5]->color = {0, 0, 0, 0.4f}; }},
        {"a stamp rotated", [&] { stamps[7]->transform().setLocalEulerAngles({0, 0, 45}); }},
        {"the newest undone", [&] { destroyNow(stamps.back()->object()); stamps.pop_back(); }},
        {"one in the middle undone", [&] { destroyNow(stamps[2]->object()); stamps.erase(stamps.begin() + 2); }},
        {"a stamp hidden", [&] { stamps[0]->object().setActive(false); }},
        {"the sprite swapped", [&] {
             auto t = std::make_shared<Texture>(4, 4, Color::clear());
             t->setPixel(1, 1, Color::white());
             stamps[1]->sprite = Sprite::create(t, 4);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const Texture& image = compose();
        const std::vector<uint8_t> incremental(image.data().begin(), image.data().end());
        EXPECT_TRUE(incremental == fullRedraw());
    }
}

TEST_F(Canvas, ReadPixelsReturnsWhatWasComposed) {
    stamp({0, 0}, {0, 0, 1, 1}, 0.5f);
    compose();
    Texture copy;
    ASSERT_TRUE(camera->targetTexture->readPixels(copy));
    EXPECT_EQ(copy.width(), 64);
    expectColor(copy.getPixel(32, 32), Color::blue());
    expectColor(copy.getPixel(1, 1), Color::black());
}
