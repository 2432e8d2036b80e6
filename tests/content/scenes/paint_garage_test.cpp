// The paint shop and the painter in the game's garage, and the cars they paint: the garage model and
// the driving car share the car's materials, the body's collider maps taps into the livery, and the
// parts painted like the body keep its colour.
#include "content/scenes/paint_garage.h"

#include <gtest/gtest.h>

#include "content/car_catalogue.h"
#include "content/car_paint.h"
#include "content/driving/car_templates.h"
#include "content/primitives.h"
#include "content/scenes/register_scenes.h"
#include "content/scenes/tuning_scene.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "paint/change_color.h"
#include "paint/load_neon.h"
#include "paint/texture_painter.h"
#include "tests/garage/garage_fixture.h"

using garagetest::GarageTest;

namespace {

class PaintGarage : public GarageTest {
protected:
    void load() {
        content::registerScenes();
        ASSERT_TRUE(engine::Scenes::loadNow(content::kTuningScene));
        frames(1);
        garageObject = engine::findObject("Garage");
        shop = garageObject->getComponent<paint::ChangeColor>();
        painter = garageObject->getComponent<paint::TexturePainter>();
        selector = garageObject->getComponent<garage::CarSelector>();
        ASSERT_TRUE(shop && painter && selector);
    }
    engine::SceneObject* garageObject = nullptr;
    paint::ChangeColor* shop = nullptr;
    paint::TexturePainter* painter = nullptr;
};

} // namespace

TEST_F(PaintGarage, TheShopsHoldEveryCarsSharedMaterials) {
    load();
    const size_t cars = selector->car.size();
    ASSERT_EQ(shop->Mat.size(), cars);
    ASSERT_EQ(shop->PlateTexts.size(), cars);
    EXPECT_EQ(selector->ColorScript.get(), shop);
    EXPECT_EQ(selector->DecalsSystemScript.get(), painter);
    EXPECT_EQ(shop->Livery.size(), 4u);
    EXPECT_GE(painter->decals.size(), 37u);
    EXPECT_TRUE(engine::findTemplate("DecalEntity"));
    for (size_t i = 0; i < cars; ++i) {
        SCOPED_TRACE(selector->car[i].name);
        const content::CarPaint& paint = content::carPaint(static_cast<int>(i));
        EXPECT_EQ(shop->Mat[i], paint.body);
        EXPECT_EQ(painter->CarMaterial[i], paint.body);
        engine::SceneObject* body = selector->car[i].carObj->find("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getComponent<engine::MeshRenderer>()->sharedMaterial(), paint.body);
        // The collider is the rendered mesh, texture coordinates and all.
        auto* collider = body->getComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        const engine::Mesh& shown = *body->getComponent<engine::MeshFilter>()->sharedMesh;
        ASSERT_EQ(collider->sharedMesh->uv.size(), shown.uv().size());
        for (size_t v = 0; v < shown.uv().size(); ++v) ASSERT_EQ(collider->sharedMesh->uv[v].x, shown.uv()[v].x);
        EXPECT_TRUE(shop->PlateTexts[i]->object().transform().isChildOf(selector->car[i].carObj->transform()));
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// A repaint reaches the parts painted like the body within the frame, not their own texture.
TEST_F(PaintGarage, BodyKitPartsFollowTheBodysPaint) {
    load();
    shop->SetR(0.2f);
    shop->SetG(0.9f);
    shop->SetB(0.4f);
    frames(1);
    const content::CarPaint& paint = content::carPaint(0);
    int following = 0;
    for (engine::MeshRenderer* r :
         selector->car[0].carObj->getComponentsInChildren<engine::MeshRenderer>(/*includeInactive=*/true))
        for (const auto& m : r->sharedMaterials)
            if (m == paint.kit) ++following;
    EXPECT_GT(following, 0) << "the kit's painted slots use the kit paint";
    EXPECT_EQ(paint.kit->color(), (engine::Color{0.2f, 0.9f, 0.4f, 1}));
    EXPECT_EQ(paint.kit->mainTexture(), nullptr) << "no livery on the parts";
    shop->SetWheelR(0.1f);
    EXPECT_FLOAT_EQ(paint.wheel->color().r, 0.1f);
}

// The driving car of the same index renders with the very materials the garage painted, and
// restarts the saved neon pulse itself.
TEST_F(PaintGarage, TheDrivingCarWearsTheGaragesPaint) {
    load();
    engine::SceneObject* car = engine::findTemplate(content::carTemplateName(1));
    ASSERT_NE(car, nullptr);
    const content::CarPaint& paint = content::carPaint(1);
    engine::SceneObject* body = car->find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getComponent<engine::MeshRenderer>()->sharedMaterial(), paint.body);
    EXPECT_EQ(car->find("Cabin")->getComponent<engine::MeshRenderer>()->sharedMaterial(), paint.glass);
    auto* loader = car->getComponent<paint::LoadNeon>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->CarNumber, 1);
    ASSERT_TRUE(loader->Neon);
    EXPECT_EQ(loader->Neon->getComponent<engine::Projector>()->material, paint.neon);
    EXPECT_NE(car->getComponent<paint::Neon>(), nullptr);
    // The dentable body keeps its divided mesh and takes the livery's layout.
    const engine::Mesh& mesh = *body->getComponent<engine::MeshFilter>()->sharedMesh;
    EXPECT_GT(mesh.vertexCount(), 24) << "still divided for the dents";
    ASSERT_EQ(mesh.uv().size(), mesh.vertices().size());
    for (const engine::Vector2 uv : mesh.uv()) {
        ASSERT_GE(uv.x, 0.0f);
        ASSERT_LE(uv.x, 1.0f);
    }
}

// withLiveryLayout on a divided box: a ray at each face's middle lands on its rectangle's middle.
TEST(LiveryLayout, ADividedBoxMapsEachFaceIntoItsRectangle) {
    const auto box = content::dividedBoxMesh({1.8f, 0.6f, 4.2f}, 0.25f);
    const auto livery = content::withLiveryLayout(*box);
    const auto collider = content::colliderOf(*livery);
    const struct {
        content::BodyFace face;
        engine::Vector3 from, direction;
    } faces[] = {{content::BodyFace::Right, {3, 0, 0}, {-1, 0, 0}},
                 {content::BodyFace::Left, {-3, 0, 0}, {1, 0, 0}},
                 {content::BodyFace::Top, {0, 3, 0}, {0, -1, 0}},
                 {content::BodyFace::Front, {0, 0, 5}, {0, 0, -1}},
                 {content::BodyFace::Back, {0, 0, -5}, {0, 0, 1}}};
    for (const auto& f : faces) {
        SCOPED_TRACE(static_cast<int>(f.face));
        const auto hit = engine::raycastMesh(*collider, f.from, f.direction, 10);
        ASSERT_TRUE(hit);
        const engine::Vector2 uv = engine::interpolateUv(*collider, hit->triangle, hit->barycentric);
        EXPECT_NEAR(uv.x, content::bodyFaceRect(f.face).centre().x, 1e-3f);
        EXPECT_NEAR(uv.y, content::bodyFaceRect(f.face).centre().y, 1e-3f);
    }
}
