// The paint shop's pictures and the body they land on: enough stamps of the right kind, liveries in
// the body's layout, and a collider that maps a tap to the texel the player sees.
#include "content/paint_art.h"

#include <gtest/gtest.h>

#include <set>

#include "content/car_paint.h"
#include "engine/physics/physics_mesh.h"

using namespace content;

namespace {

float coverage(const engine::Texture& t) {
    double sum = 0;
    for (size_t i = 3; i < t.data().size(); i += 4) sum += t.data()[i];
    return static_cast<float>(sum / 255.0 / (t.width() * t.height()));
}

} // namespace

TEST(PaintArt, StampsAreWhiteShapesOnClear) {
    const auto& stamps = stampDecals();
    ASSERT_GE(stamps.size(), 37u);
    ASSERT_EQ(stampNames().size(), stamps.size());
    std::set<std::string> names(stampNames().begin(), stampNames().end());
    EXPECT_EQ(names.size(), stamps.size()) << "every stamp is a different picture";
    for (const char* must : {"Circle", "Star", "Flame", "Stripe", "0", "7", "9"}) EXPECT_TRUE(names.count(must)) << must;
    for (size_t i = 0; i < stamps.size(); ++i) {
        SCOPED_TRACE(stampNames()[i]);
        const engine::Texture& t = *stamps[i]->texture;
        EXPECT_EQ(t.width(), kStampPixels);
        // White everywhere it shows, so the painter's tint is the stamp's colour.
        for (size_t p = 0; p < t.data().size(); p += 4) {
            if (t.data()[p + 3]) {
                ASSERT_EQ(t.data()[p], 255);
            }
        }
        const float c = coverage(t);
        EXPECT_GT(c, 0.04f) << "something to see";
        if (i != 36) {
            EXPECT_LT(c, 0.999f) << "a shape, not a square";
        }
        EXPECT_NEAR(stamps[i]->size().x, kStampCanvasSize, 1e-4f);
    }
    EXPECT_GT(coverage(*stamps[36]->texture), 0.98f) << "36 is the solid square the canvas starts on";
}

TEST(PaintArt, LiveriesPlatesAndWindshieldStrips) {
    ASSERT_EQ(builtInLiveries().size(), 4u);
    ASSERT_EQ(liveryNames().size(), 4u);
    // Plain is white all over; the others leave most of the body white for the paint to show.
    EXPECT_EQ(builtInLiveries()[0]->getPixel(100, 100), engine::Color::white());
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(liveryNames()[i]);
        const engine::Texture& t = *builtInLiveries()[i];
        int marked = 0;
        for (int y = 0; y < t.height(); y += 4)
            for (int x = 0; x < t.width(); x += 4) marked += t.getPixel(x, y).r < 0.9f || t.getPixel(x, y).b < 0.9f;
        EXPECT_GT(marked, 100);
        EXPECT_LT(marked, (t.width() / 4) * (t.height() / 4) / 2);
    }
    EXPECT_EQ(plateTextures().size(), 3u);
    ASSERT_EQ(windshieldDecals().size(), 4u);
    EXPECT_EQ(windshieldDecals()[0], clearTexture()) << "decal 0 is no decal";
    for (size_t i = 1; i < 4; ++i) EXPECT_GT(coverage(*windshieldDecals()[i]), 0.05f);
}

// The collider's texture coordinates are the rendered body's, face by face inside its rectangle.
TEST(CarPaint, ColliderCarriesTheBodysTextureLayout) {
    const engine::Mesh& mesh = *liveryBodyMesh();
    const engine::PhysicsMesh& collider = *liveryBodyCollider();
    ASSERT_TRUE(collider.isValid());
    ASSERT_EQ(collider.vertices.size(), mesh.vertices().size());
    for (size_t i = 0; i < collider.vertices.size(); ++i) {
        EXPECT_EQ(collider.vertices[i].x, mesh.vertices()[i].x);
        EXPECT_EQ(collider.uv[i].x, mesh.uv()[i].x);
        EXPECT_EQ(collider.uv[i].y, mesh.uv()[i].y);
    }
    // A ray at the middle of each face hits the middle of its rectangle.
    const struct {
        BodyFace face;
        engine::Vector3 from, direction;
    } faces[] = {{BodyFace::Right, {2, 0, 0}, {-1, 0, 0}}, {BodyFace::Left, {-2, 0, 0}, {1, 0, 0}},
                 {BodyFace::Top, {0, 2, 0}, {0, -1, 0}},   {BodyFace::Front, {0, 0, 2}, {0, 0, -1}},
                 {BodyFace::Back, {0, 0, -2}, {0, 0, 1}}};
    for (const auto& f : faces) {
        SCOPED_TRACE(static_cast<int>(f.face));
        auto hit = engine::raycastMesh(collider, f.from, f.direction, 10);
        ASSERT_TRUE(hit);
        const engine::Vector2 uv = engine::interpolateUv(collider, hit->triangle, hit->barycentric);
        EXPECT_NEAR(uv.x, bodyFaceRect(f.face).centre().x, 1e-4f);
        EXPECT_NEAR(uv.y, bodyFaceRect(f.face).centre().y, 1e-4f);
    }
    // Upright from outside: on the right side, the car's front (+z) is to the right, the roof up.
    auto front = engine::raycastMesh(collider, {2, 0, 0.4f}, {-1, 0, 0}, 10);
    auto roof = engine::raycastMesh(collider, {2, 0.4f, 0}, {-1, 0, 0}, 10);
    ASSERT_TRUE(front && roof);
    EXPECT_GT(engine::interpolateUv(collider, front->triangle, front->barycentric).x, bodyFaceRect(BodyFace::Right).centre().x);
    EXPECT_GT(engine::interpolateUv(collider, roof->triangle, roof->barycentric).y, bodyFaceRect(BodyFace::Right).centre().y);
}

TEST(CarPaint, FaceRectanglesStayApartInsideTheTexture) {
    const BodyFace all[] = {BodyFace::Right, BodyFace::Left, BodyFace::Top, BodyFace::Front, BodyFace::Back};
    for (BodyFace a : all) {
        const UvRect r = bodyFaceRect(a);
        EXPECT_TRUE(r.u0 >= 0 && r.v0 >= 0 && r.u1 <= 1 && r.v1 <= 1 && r.u0 < r.u1 && r.v0 < r.v1);
        for (BodyFace b : all) {
            if (a == b) continue;
            const UvRect s = bodyFaceRect(b);
            const bool apart = r.u1 <= s.u0 || s.u1 <= r.u0 || r.v1 <= s.v0 || s.v1 <= r.v0;
            EXPECT_TRUE(apart) << static_cast<int>(a) << " overlaps " << static_cast<int>(b);
        }
    }
}

TEST(CarPaint, OneSetOfMaterialsPerCarForTheWholeRun) {
    const CarPaint& a = carPaint(40, {0.2f, 0.3f, 0.4f, 1});
    const CarPaint& again = carPaint(40);
    EXPECT_EQ(a.body, again.body);
    EXPECT_EQ(a.body->color(), (engine::Color{0.2f, 0.3f, 0.4f, 1})) << "the first paint is the catalogue's";
    EXPECT_NE(carPaint(41).body, a.body);
    EXPECT_EQ(a.glass->blendMode, engine::BlendMode::Transparent);
    EXPECT_EQ(a.neon->getTexture("_ShadowTex"), neonCookie());
}
