// The draw list on the headless engine: what each camera draws, with which lights, in which order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/projector.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text3d.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// The blend mode stays at the material's default, which the draw list files under `opaque`. Each
// call makes a new material, so changing one test object's material leaves the others alone.
std::shared_ptr<Material> opaque(int queue = 0) {
    auto m = std::make_shared<Material>();
    m->renderQueue = queue;
    return m;
}

// Same as opaque() but for the blend mode, which moves the draw from a view's `opaque` list to its
// `blended` one and turns its order from near-to-far into far-to-near.
std::shared_ptr<Material> transparent(int queue = 0) {
    auto m = opaque(queue);
    m->blendMode = BlendMode::Transparent;
    return m;
}

// Gives each test an emptied engine, fixed quality and screen size, and helpers that place one
// object with one main component. A test fills the scene, calls build() and reads the views. Tests
// looping over cases call resetEngine() themselves, since SetUp runs once per test and not once
// per case.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::resetEngine();
        RenderSettings::reset();
        // Level 2 allows four pixel lights and a hard-edged shadow map. Tests that depend on
        // another level set it before they build.
        QualitySettings::setLevel(2);
        detail::setScreenSize(1280, 720);
        // The sink captures `this`, so it may not outlive the fixture; TearDown takes it out
        // again.
        setLogSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // Goes before the engine reset, so whatever the reset may log no longer reaches
        // `logLines`, and no sink is left pointing at a destroyed fixture.
        setLogSink({});
        detail::resetEngine();
    }

    // At `at`, looking along +z unless turned.
    static Camera& camera(const char* name, Vector3 at = {0, 0, 0}, Vector3 euler = {}) {
        auto& o = SceneObject::create(name);
        o.transform().setPosition(at);
        o.transform().setRotation(Quaternion::fromEuler(euler));
        auto& cam = o.addComponent<Camera>();
        cam.isMain = true;
        return cam;
    }

    // The default material is made anew at each call, because C++ evaluates default arguments per
    // call. `at` goes through setPosition even with a parent, so a test that wants a local place
    // sets it afterwards.
    static MeshRenderer& box(const char* name, Vector3 at, std::shared_ptr<Material> material = opaque(),
                             SceneObject* parent = nullptr) {
        auto& o = SceneObject::create(name, parent);
        o.transform().setPosition(at);
        o.addComponent<MeshFilter>(Mesh::cube());
        return o.addComponent<MeshRenderer>(std::move(material));
    }

    // Takes no rotation: a test that cares where a spot or directional light shines turns the
    // light's transform itself.
    static Light& light(const char* name, LightType type, Vector3 at, float intensity = 1,
                        LightRenderMode mode = LightRenderMode::Auto) {
        auto& o = SceneObject::create(name);
        o.transform().setPosition(at);
        auto& l = o.addComponent<Light>();
        l.type = type;
        l.intensity = intensity;
        l.renderMode = mode;
        return l;
    }

    // Rebuilds the same list in place. References into views() or objects() taken before a build
    // should be fetched again after it, as the tests that build twice do.
    const DrawList& build() {
        list.build({.screenWidth = 1280, .screenHeight = 720});
        return list;
    }

    // Object names of a view's mesh draws, in draw order.
    std::vector<std::string> names(const std::vector<MeshDraw>& draws) const {
        // A MeshDraw holds an index into the list's objects(), not a pointer, so the draws must
        // come from the latest build and their renderers must still exist.
        std::vector<std::string> out;
        for (const MeshDraw& d : draws) out.push_back(list.objects()[d.object].renderer->object().name());
        return out;
    }
    // Opaque draws first, then blended. Sprites, particles and text are not in here: they end up
    // in the view's `quads`, which tests check on their own.
    std::vector<std::string> drawn(const CameraView& view) const {
        std::vector<std::string> out = names(view.opaque);
        for (const std::string& n : names(view.blended)) out.push_back(n);
        return out;
    }
    // The light arrays have a fixed size and only the first `count` entries are filled; anything
    // past them must not be dereferenced.
    static std::vector<std::string> lightNames(const ChosenLight* lights, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(lights[i].light->object().name());
        return out;
    }

    // One list serves all builds of a test, so looping tests also show that a build leaves nothing
    // over from the one before.
    DrawList list;
    std::vector<std::string> logLines;
};

using Names = std::vector<std::string>;

} // namespace

// ---- Culling ----

TEST_F(DrawListTest, FrustumCullsByTheWorldBox) {
    // At z = 10 the perspective view reaches 10 x tan 30 = 5.8 up and 5.8 x 16/9 = 10.3 sideways.
    // A unit box at x = -30 ends at -29.5 and is out; scaled to 44 it reaches -30 + 22 = -8 and is
    // in, though its centre is not. The orthographic boxes reach up to y = -7.5 (out) and -4.3
    // (in).
    struct Case {
        const char* name;
        bool orthographic;
        Vector3 at;
        Vector3 scale;
        bool visible;
    };
    // The camera at the origin looks along +z: 60 degrees high, 16:9, 0.3 to 1000 m.
    const Case cases[] = {
        {"straight ahead", false, {0, 0, 10}, {1, 1, 1}, true},
        {"behind the camera", false, {0, 0, -10}, {1, 1, 1}, false},
        {"beyond the far plane", false, {0, 0, 1010}, {1, 1, 1}, false},
        {"off to the left", false, {-30, 0, 10}, {1, 1, 1}, false},
        {"centre off screen, box reaching in", false, {-30, 0, 10}, {44, 1, 1}, true},
        {"below, orthographic", true, {0, -8, 10}, {1, 1, 1}, false},
        {"inside the half height, orthographic", true, {0, -4.8f, 10}, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the cameras and boxes of earlier cases would pile up, and the single view
        // asserted below would not hold.
        detail::resetEngine();
        Camera& cam = camera("Camera");
        cam.orthographic = c.orthographic;
        box("Box", c.at).transform().setLocalScale(c.scale);
        build();
        ASSERT_EQ(list.views().size(), 1u);
        EXPECT_EQ(drawn(list.views()[0]).size(), c.visible ? 1u : 0u);
    }
}

// Checks the model matrix and world box of a child under a moved, turned and scaled parent against
// what Transform itself answers.
TEST_F(DrawListTest, WorldDataFollowsTheHierarchy) {
    camera("Camera");
    auto& parent = SceneObject::create("Car");
    parent.transform().setPosition({100, 0, 0}); // well off to the right
    parent.transform().setRotation(Quaternion::fromEuler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
    // Behind and to the left of the car, which its turn and scale carry to 50 m straight ahead.
    MeshRenderer& wheel = box("Wheel", {}, opaque(), &parent);
    // Scaled by 2 this is (-50, 0, -100); the quarter turn about y makes it (-100, 0, 50); the
    // car's position adds 100 to x, which gives (0, 0, 50). Leaving out any of the three parent
    // steps puts the wheel somewhere else.
    wheel.transform().setLocalPosition({-25, 0, -50});
    wheel.transform().setLocalRotation(Quaternion::fromEuler(30, 0, 0));
    build();
    EXPECT_EQ(drawn(list.views()[0]), Names({"Wheel"}));

    // The car has no renderer, so the wheel is the only entry.
    const DrawObject& o = list.objects()[0];
    const Transform& t = wheel.transform();
    const auto cube = Mesh::cube();
    // Each corner is carried to the world twice, by the list's matrix and by the Transform, and
    // the results must agree to a millimetre before the corner is held against the box.
    for (Vector3 corner : cube->vertices()) {
        glm::vec4 m = o.model * glm::vec4(corner.x, corner.y, corner.z, 1);
        Vector3 w = t.pointToWorld(corner);
        EXPECT_NEAR(m.x, w.x, 1e-3f);
        EXPECT_NEAR(m.y, w.y, 1e-3f);
        EXPECT_NEAR(m.z, w.z, 1e-3f);
        for (int axis = 0; axis < 3; ++axis) {
            float v = axis == 0 ? w.x : axis == 1 ? w.y : w.z;
            float c = axis == 0 ? o.bounds.center.x : axis == 1 ? o.bounds.center.y : o.bounds.center.z;
            float e = axis == 0 ? o.bounds.extents.x : axis == 1 ? o.bounds.extents.y : o.bounds.extents.z;
            EXPECT_LE(std::fabs(v - c), e + 1e-3f) << "every corner inside the world box";
        }
    }
    // The cube is 2 m wide in the world, so tilted by 30 degrees its half height is 0.866 + 0.5 =
    // 1.366, against 1 when upright. The parent's turn is about the vertical axis and does not
    // change the height.
    EXPECT_NEAR(o.bounds.extents.y, 2 * (std::cos(30 * kDeg2Rad) + std::sin(30 * kDeg2Rad)) * 0.5f, 1e-4f)
        << "the box is tight around the turned cube, not around its unturned size";
}

// ---- Layers, active and enabled ----

TEST_F(DrawListTest, CullingMaskPicksLayersForEveryKindOfItem) {
    Camera& cam = camera("Camera");
    // Unsigned ones, because bit 31 is the sign bit of an int. Layer 4 sits right beside layer 3
    // and layer 0 has the lowest bit, so a mask read one bit off would show in the result.
    cam.cullingMask = 1u << 3 | 1u << 31;
    const int layers[] = {0, 3, 4, 31};
    for (int layer : layers) {
        std::string name = "L" + std::to_string(layer);
        MeshRenderer& r = box(name.c_str(), {0, 0, 10});
        r.object().setLayer(layer);
        // Mesh, sprite and emitter share one object and so one layer: the mask has to be applied
        // on three separate paths to get the counts below.
        auto& sprite = r.object().addComponent<SpriteRenderer>();
        sprite.sprite = Sprite::create(nullptr);
        auto& e = r.object().addComponent<ParticleEmitter>();
        // Stopped first so that the one particle asked for is the only one, which keeps the vertex
        // count exact.
        e.stop();
        e.emit(1);
    }
    build();
    const CameraView& v = list.views()[0];
    EXPECT_EQ(drawn(v), Names({"L3", "L31"}));
    // Layers 3 and 31: one batch for both sprites (no texture), one per emitter.
    ASSERT_EQ(v.quads.size(), 3u);
    // A quad is two triangles of unshared vertices, six in all. Two sprites make 12 and come
    // before the particles; the two emitters have one particle each and stay separate batches.
    EXPECT_EQ(v.quads[0].vertexCount, 12);
    EXPECT_EQ(v.quads[1].vertexCount, 6);
    EXPECT_EQ(v.quads[2].vertexCount, 6);
}

// A 32-bit mask has no bit 40, and shifting by 40 would be undefined in C++, so such a layer has
// to be caught by its range and not by testing the mask.
TEST_F(DrawListTest, LayerOutsideTheMaskRangeIsNeverDrawnAndLoggedOnce) {
    camera("Camera");
    box("Odd", {0, 0, 10}).object().setLayer(40);
    build();
    // The second build meets the same object again and must add no second line; a frame that
    // repeats this would otherwise flood the log.
    build();
    EXPECT_TRUE(drawn(list.views()[0]).empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "RENDER: Odd is on layer 40, outside 0..31; no camera draws it");
}

// Starts from a box that draws and spoils one thing at a time, so a failure points at a single
// condition.
TEST_F(DrawListTest, OnlyActiveEnabledRenderersWithMeshAndMaterialDraw) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; whatever they
        // change they reach through the renderer.
        void (*spoil)(MeshRenderer&);
        bool drawn;
    };
    const Case cases[] = {
        {"as built", [](MeshRenderer&) {}, true},
        {"object inactive", [](MeshRenderer& r) { r.object().setActive(false); }, false},
        {"parent inactive",
         [](MeshRenderer& r) {
             // The box itself stays active here. Only its new parent is switched off, so the list
             // has to ask for the state in the hierarchy, not for the object's own flag.
             auto& p = SceneObject::create("Parent");
             r.transform().setParent(&p.transform());
             p.setActive(false);
         },
         false},
        {"renderer disabled", [](MeshRenderer& r) { r.setEnabled(false); }, false},
        {"filter disabled still shows its mesh",
         [](MeshRenderer& r) { r.getComponent<MeshFilter>()->setEnabled(false); }, true},
        {"filter destroyed", [](MeshRenderer& r) { destroyNow(*r.getComponent<MeshFilter>()); }, false},
        {"filter without mesh", [](MeshRenderer& r) { r.getComponent<MeshFilter>()->sharedMesh = nullptr; }, false},
        {"mesh without triangles", [](MeshRenderer& r) { r.getComponent<MeshFilter>()->mesh().clear(); }, false},
        {"no materials", [](MeshRenderer& r) { r.sharedMaterials.clear(); }, false},
        {"object destroyed", [](MeshRenderer& r) { destroyNow(r.object()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        camera("Camera");
        // The reference from box() is handed straight to `spoil` and not kept, since two of the
        // cases destroy the filter or the whole object behind it.
        c.spoil(box("Box", {0, 0, 10}));
        build();
        EXPECT_EQ(drawn(list.views()[0]).size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(DrawListTest, SubMeshesTakeTheirOwnMaterialOrTheLast) {
    camera("Camera");
    auto mesh = Mesh::cube();
    // A copy, because setTriangles() below replaces sub-mesh 0, the very list these indices come
    // from.
    std::vector<int> all = mesh->triangles(0);
    mesh->setSubMeshCount(3);
    // Twelve indices are four triangles. The cuts fall on multiples of three, so no triangle is
    // split between two sub-meshes.
    mesh->setTriangles({all.begin(), all.begin() + 12}, 0);
    mesh->setTriangles({all.begin() + 12, all.begin() + 24}, 1);
    mesh->setTriangles({all.begin() + 24, all.end()}, 2);
    auto& o = SceneObject::create("Multi");
    o.transform().setPosition({0, 0, 10});
    o.addComponent<MeshFilter>(mesh);
    auto paint = opaque(), glass = transparent();
    auto& r = o.addComponent<MeshRenderer>();
    // Two materials for three sub-meshes: index 0 takes paint, 1 takes glass, and 2 is past the
    // end and falls back to the last one, glass.
    r.sharedMaterials = {paint, glass};
    build();
    const CameraView& v = list.views()[0];
    ASSERT_EQ(v.opaque.size(), 1u);
    EXPECT_EQ(v.opaque[0].material, paint.get());
    ASSERT_EQ(v.blended.size(), 2u);
    EXPECT_EQ(v.blended[0].subMesh, 1);
    EXPECT_EQ(v.blended[1].subMesh, 2);
    EXPECT_EQ(v.blended[1].material, glass.get()) << "the third sub-mesh borrows the last material";

    logLines.clear();
    // The last slot is now empty, and sub-mesh 2 borrows that same slot. Both parts go undrawn but
    // one line is logged, naming sub-mesh 1; sub-mesh 0 still draws with paint.
    r.sharedMaterials = {paint, nullptr};
    build();
    EXPECT_EQ(drawn(list.views()[0]), Names({"Multi"}));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "RENDER: Multi has no material for sub-mesh 1; that part is not drawn");
}

// ---- Order ----

TEST_F(DrawListTest, OpaqueNearToFarBlendedFarToNearEachByRenderQueueFirst) {
    camera("Camera");
    box("Far", {0, 0, 30});
    box("Near", {0, 0, 5});
    box("Mid", {0, 0, 15});
    // Nearest of the opaque boxes yet drawn last, because queue 10 comes after queue 0 whatever
    // the distance. "Overlay far" does the same among the blended ones with queue 5.
    box("Late near", {0, 0, 4}, opaque(10));
    box("Glass near", {0, 0, 6}, transparent());
    box("Glass far", {0, 0, 20}, transparent());
    box("Overlay far", {0, 0, 40}, transparent(5));
    auto glow = opaque();
    // Additive counts as blended: at 12 m it sorts between the glass at 20 and the glass at 6.
    glow->blendMode = BlendMode::Additive;
    box("Glow", {0, 0, 12}, glow);
    build();
    const CameraView& v = list.views()[0];
    EXPECT_EQ(names(v.opaque), Names({"Near", "Mid", "Far", "Late near"}));
    EXPECT_EQ(names(v.blended), Names({"Glass far", "Glow", "Glass near", "Overlay far"}));
    // The distance runs to the middle of the box, not to its near face at 4.5.
    EXPECT_FLOAT_EQ(v.opaque[0].distance, 5);
}

// Ties must fall back to creation order: if they were broken differently from one frame to the
// next, overlapping glass would flicker.
TEST_F(DrawListTest, EqualDistancesKeepCreationOrder) {
    camera("Camera");
    // Mirror images: the same distance to the eye, to the last bit.
    for (const char* name : {"A", "B", "C", "D"}) box(name, {name[0] % 2 ? -2.0f : 2.0f, 0, 10}, transparent());
    // The character code picks the side: 'a' is 97, odd, so x = -2; 'b' is 98, even, so x = 2. All
    // four lie at the square root of 104 from the eye.
    for (const char* name : {"a", "b", "c", "d"}) box(name, {name[0] % 2 ? -2.0f : 2.0f, 0, 10});
    build();
    EXPECT_EQ(names(list.views()[0].blended), Names({"A", "B", "C", "D"}));
    EXPECT_EQ(names(list.views()[0].opaque), Names({"a", "b", "c", "d"}));
}

// Batching may join only neighbours in the sorted order. Merging all sprites of one texture would
// save a batch here but draw the sprite of order 1 before the one with the other texture.
TEST_F(DrawListTest, SpritesBySortingOrderThenFarToNearBatchedByTexture) {
    camera("Camera");
    auto atlas = std::make_shared<Texture>(4, 2), other = std::make_shared<Texture>(2, 2);
    struct Placed {
        float z;
        int order;
        std::shared_ptr<Texture> texture;
    };
    // Listed out of drawing order on purpose: the sprite made first, at 5 m, is drawn last because
    // of its sorting order.
    const Placed placed[] = {{5, 1, atlas}, {20, 0, atlas}, {10, 0, atlas}, {8, 0, other}};
    for (const Placed& p : placed) {
        auto& o = SceneObject::create("Sprite");
        o.transform().setPosition({0, 0, p.z});
        auto& s = o.addComponent<SpriteRenderer>();
        s.sprite = Sprite::create(p.texture, 1);
        s.sortingOrder = p.order;
    }
    build();
    const CameraView& v = list.views()[0];
    // Order 0 far to near (20, 10 in the atlas, 8 in the other), then order 1 (5, the atlas again).
    ASSERT_EQ(v.quads.size(), 3u);
    EXPECT_EQ(v.quads[0].texture, atlas);
    EXPECT_EQ(v.quads[0].vertexCount, 12);
    EXPECT_EQ(v.quads[1].texture, other);
    EXPECT_EQ(v.quads[2].texture, atlas);
    // Counts sprites across all batches, not batches: sprite n starts at vertex 6n, so sprite 2,
    // the one with the other texture, starts at 12.
    auto zOf = [&](int quad) { return v.quadVertices[static_cast<size_t>(quad) * 6].position.z; };
    EXPECT_FLOAT_EQ(zOf(0), 20);
    EXPECT_FLOAT_EQ(zOf(1), 10);
    EXPECT_FLOAT_EQ(zOf(2), 8);
    EXPECT_FLOAT_EQ(zOf(3), 5);
}

// With the pivot at (0, 0) the object's position is the bottom-left corner, so a 2 x 1 m sprite at
// (1, 2) ends at (3, 3). The flip swaps only the u coordinates; corners and v stay as they were.
TEST_F(DrawListTest, SpriteQuadCoversItsRectAroundThePivotAndFlips) {
    camera("Camera");
    auto& o = SceneObject::create("Decal");
    o.transform().setPosition({1, 2, 10});
    auto& s = o.addComponent<SpriteRenderer>();
    s.sprite = Sprite::create(std::make_shared<Texture>(200, 100), 100); // 2 x 1 m
    s.sprite->pivot = {0, 0};
    s.flipX = true;
    s.color = Color::red();
    build();
    const std::vector<QuadVertex>& q = list.views()[0].quadVertices;
    ASSERT_EQ(q.size(), 6u);
    // Corners 0 (bottom-left) and 2 (top-right) of the first triangle.
    EXPECT_FLOAT_EQ(q[0].position.x, 1);
    EXPECT_FLOAT_EQ(q[0].position.y, 2);
    EXPECT_FLOAT_EQ(q[2].position.x, 3);
    EXPECT_FLOAT_EQ(q[2].position.y, 3);
    EXPECT_FLOAT_EQ(q[0].uv.x, 1) << "flipped: the left edge shows the texture's right";
    EXPECT_FLOAT_EQ(q[2].uv.x, 0);
    EXPECT_FLOAT_EQ(q[2].uv.y, 1);
    EXPECT_EQ(q[0].color, Color::red());
}

TEST_F(DrawListTest, ParticlesFarToNearFadingWithAgeOneBatchPerEmitter) {
    camera("Camera");
    auto& e = SceneObject::create("Spray").addComponent<ParticleEmitter>();
    e.stop();
    // No speed, so the particles stay where they were emitted and their depths can be checked
    // after simulate().
    e.startSpeed = 0;
    e.startLifetime = 2;
    e.startColor = {1, 0.5f, 0, 1};
    e.emit(1);
    // Moving the emitter must not drag the first particle along: it stays at z = 0 and the second
    // starts at z = 20. The later one is farther away and has to be drawn first.
    e.transform().setPosition({0, 0, 20});
    e.emit(1);
    e.simulate(1); // both at half their life
    auto glow = std::make_shared<Material>();
    glow->blendMode = BlendMode::Additive;
    glow->setColor({1, 1, 0.5f, 1});
    auto& lamp = SceneObject::create("Sparks").addComponent<ParticleEmitter>();
    lamp.stop();
    // The material decides two things here: its blend mode makes the batch additive, and its
    // colour is multiplied into the vertices.
    lamp.material = glow;
    lamp.emit(3);
    build();
    const CameraView& v = list.views()[0];
    ASSERT_EQ(v.quads.size(), 2u);
    EXPECT_TRUE(v.quads[0].round) << "no material: soft white dots";
    EXPECT_FALSE(v.quads[0].additive);
    EXPECT_EQ(v.quads[0].vertexCount, 12);
    EXPECT_TRUE(v.quads[1].additive);
    EXPECT_EQ(v.quads[1].vertexCount, 18);
    EXPECT_NEAR(v.quadVertices[0].position.z, 20, 0.01f) << "the far particle first";
    EXPECT_NEAR(v.quadVertices[6].position.z, 0, 0.01f);
    // Fading is gentler than a straight line, which would give 0.5 at this age.
    EXPECT_FLOAT_EQ(v.quadVertices[0].color.a, 0.75f) << "half its life gone: three quarters opaque";
    // Vertex 12 is the first of the second batch, after the two particles of the spray.
    EXPECT_FLOAT_EQ(v.quadVertices[12].color.b, 0.5f) << "tinted by the material";
}

// ---- Lights ----

TEST_F(DrawListTest, PixelLightsByQualityStrongestFirstTheRestPerVertex) {
    camera("Camera");
    // Weight: intensity x range / (1 + distance); all ranges 10.
    light("Dim far", LightType::Point, {0, 0, 40}, 1);
    light("Bright near", LightType::Point, {0, 0, 2}, 3);
    light("Mid", LightType::Point, {0, 0, 10}, 2);
    light("Weak", LightType::Point, {0, 0, 30}, 0.5f);
    light("Sun", LightType::Directional, {}, 0.2f); // directional lights outrank every lamp
    struct Case {
        int quality;
        Names pixel;
        Names vertex;
    };
    // Levels 0, 1 and 2 allow one, two and four pixel lights. The sun uses up one of them, and
    // what is left over moves on to the vertex lights in the same order of weight.
    const Case cases[] = {
        {0, {"Sun"}, {"Bright near", "Mid", "Dim far", "Weak"}},
        {1, {"Sun", "Bright near"}, {"Mid", "Dim far", "Weak"}},
        {2, {"Sun", "Bright near", "Mid", "Dim far"}, {"Weak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        QualitySettings::setLevel(c.quality);
        build();
        const LightChoice& l = list.views()[0].lights;
        EXPECT_EQ(lightNames(l.pixel.data(), l.pixelCount), c.pixel);
        EXPECT_EQ(lightNames(l.vertex.data(), l.vertexCount), c.vertex);
        EXPECT_EQ(l.directionalCount, 1);
    }
}

// Forced lights are placed first and may exceed the quality's count, but never the four the shader
// has room for. Overflow drops to the four vertex slots by weight, and after that lights are lost.
TEST_F(DrawListTest, ForcedModesAndTheShaderLimits) {
    struct Lamp {
        const char* name;
        LightRenderMode mode;
        float intensity; // all 1 m from the eye, range 10: weight = 5 x intensity
    };
    struct Case {
        const char* name;
        int quality;
        std::vector<Lamp> lamps;
        Names pixel;
        Names vertex;
    };
    const auto Auto = LightRenderMode::Auto, PerPixel = LightRenderMode::PerPixel,
               PerVertex = LightRenderMode::PerVertex;
    // In the last case P5 weighs 10 and so leads the vertex lights ahead of A1 at 7.5; A4, at 0.5,
    // is the ninth light for eight places and goes unused.
    const Case cases[] = {
        {"forced ones go past the quality's count and take the Auto one's place",
         0,
         {{"Auto", Auto, 9}, {"Forced A", PerPixel, 1}, {"Forced B", PerPixel, 0.5f}},
         {"Forced A", "Forced B"},
         {"Auto"}},
        {"per vertex stays per vertex with the budget unspent",
         2,
         {{"Vertex only", PerVertex, 9}, {"Auto", Auto, 1}},
         {"Auto"},
         {"Vertex only"}},
        {"the shader's four, then four per vertex, then none",
         2,
         {{"P1", PerPixel, 6},
          {"P2", PerPixel, 5},
          {"P3", PerPixel, 4},
          {"P4", PerPixel, 3},
          {"P5", PerPixel, 2},
          {"A1", Auto, 1.5f},
          {"A2", Auto, 1},
          {"A3", Auto, 0.5f},
          {"A4", Auto, 0.1f}},
         {"P1", "P2", "P3", "P4"},
         {"P5", "A1", "A2", "A3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        QualitySettings::setLevel(c.quality);
        camera("Camera");
        for (const Lamp& lamp : c.lamps) light(lamp.name, LightType::Point, {0, 0, 1}, lamp.intensity, lamp.mode);
        // Bright enough to lead any of the cases if the enabled flag were ignored.
        light("Off", LightType::Point, {0, 0, 1}, 99).setEnabled(false);
        build();
        const LightChoice& l = list.views()[0].lights;
        EXPECT_EQ(lightNames(l.pixel.data(), l.pixelCount), c.pixel);
        EXPECT_EQ(lightNames(l.vertex.data(), l.vertexCount), c.vertex);
    }
}

// Intensity is multiplied into the colour in advance, alpha included, so {1, 0.5, 0.25, 1} at 2
// becomes {2, 1, 0.5, 2}.
TEST_F(DrawListTest, ChosenLightCarriesWhatTheShaderNeeds) {
    camera("Camera");
    Light& spot = light("Spot", LightType::Spot, {1, 2, 3}, 2);
    spot.color = {1, 0.5f, 0.25f, 1};
    spot.spotAngle = 60;
    spot.range = 0;
    spot.transform().setRotation(Quaternion::fromEuler(90, 0, 0)); // shining down
    light("Negative", LightType::Point, {0, 0, 1}, -3);
    build();
    const LightChoice& l = list.views()[0].lights;
    ASSERT_EQ(l.pixelCount, 2);
    // Found by pointer, so the test does not depend on which of the two lights weighs more.
    const ChosenLight& s = l.pixel[0].light == &spot ? l.pixel[0] : l.pixel[1];
    const ChosenLight& n = l.pixel[0].light == &spot ? l.pixel[1] : l.pixel[0];
    EXPECT_EQ(s.color, (Color{2, 1, 0.5f, 2}));
    EXPECT_FLOAT_EQ(s.range, 0.01f) << "a zero range would divide by zero in the shader";
    // `spotAngle` is the full cone, so the limit is the cosine of half of it: 60 degrees gives cos
    // 30 = 0.866.
    EXPECT_NEAR(s.spotCosine, std::cos(30 * kDeg2Rad), 1e-6f);
    EXPECT_NEAR(s.direction.y, -1, 1e-5f);
    EXPECT_EQ(s.position, (Vector3{1, 2, 3}));
    // The light still takes a pixel slot, as the count of 2 above shows; it is clamped to black
    // and not dropped.
    EXPECT_EQ(n.color, (Color{0, 0, 0, 0})) << "a negative intensity lights nothing";
    // No cosine is below -1, so a limit of -2 lets every direction pass and a point light needs no
    // separate case for its cone.
    EXPECT_FLOAT_EQ(n.spotCosine, -2);
}

// Fill was made first and would lead, but once there is a shadow map its light has to be pixel
// light 0. Level 1 has no map and keeps creation order, level 2 adds a hard shadow, level 3 a soft
// one.
TEST_F(DrawListTest, ShadowCasterComesFirstWhenTheFrameHasAShadowMap) {
    camera("Camera", {0, 2, -5});
    box("Car", {0, 0, 5});
    light("Fill", LightType::Directional, {}, 3); // directional weights tie: first by creation
    Light& sun = light("Sun", LightType::Directional, {}, 1);
    sun.shadows = true;
    sun.transform().setRotation(Quaternion::fromEuler(50, -30, 0));
    light("Lamp", LightType::Point, {0, 1, 0}, 1);

    struct Case {
        int quality;
        bool shadowed;
        bool soft;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.quality);
        QualitySettings::setLevel(c.quality);
        build();
        const LightChoice& l = list.views()[0].lights;
        EXPECT_EQ(list.shadow().light, c.shadowed ? &sun : nullptr);
        EXPECT_EQ(l.shadowed, c.shadowed);
        EXPECT_EQ(l.softShadows, c.soft);
        EXPECT_EQ(lightNames(l.pixel.data(), l.pixelCount).front(), c.shadowed ? "Sun" : "Fill");
        EXPECT_EQ(l.directionalCount, 2);
    }
}

// ---- Shadow pass ----

TEST_F(DrawListTest, ShadowPassFitsTheCastersNearTheViewer) {
    camera("Camera").cullingMask = ~(1u << 7);
    Light& sun = light("Sun", LightType::Directional, {}, 1);
    sun.shadows = true;
    sun.transform().setRotation(Quaternion::fromEuler(60, 20, 0));
    box("Near", {0, 0, 10});
    box("Beside", {6, 2, 20}).transform().setLocalScale({2, 4, 2});
    box("Far away", {0, 0, 200});
    box("No shadow", {0, 0, 12}).castShadows = false;
    box("Hidden layer", {3, 0, 12}).object().setLayer(7); // no camera sees it, still casts
    // No mesh to draw into the map, but it widens the map's box as it always has.
    auto& post = SceneObject::create("Post without mesh");
    post.transform().setPosition({-10, 0, 15});
    post.addComponent<MeshRenderer>(opaque());
    build();
    const ShadowPass& pass = list.shadow();
    ASSERT_EQ(pass.light, &sun);
    EXPECT_EQ(pass.mapSize, QualitySettings::shadowMapSize());
    Names casters;
    for (uint32_t i : pass.casters) casters.push_back(list.objects()[i].renderer->object().name());
    EXPECT_EQ(casters, Names({"Near", "Beside", "Hidden layer"}));
    // Every caster's box lands inside the map's clip cube, and so does the post.
    std::vector<uint32_t> fitted = pass.casters;
    for (uint32_t i = 0; i < list.objects().size(); ++i)
        if (list.objects()[i].renderer == post.getComponent<MeshRenderer>()) fitted.push_back(i);
    // Guards the search above: if the post were missing from objects(), the loop below would pass
    // without having looked at it.
    ASSERT_EQ(fitted.size(), pass.casters.size() + 1);
    for (uint32_t i : fitted) {
        const Bounds& b = list.objects()[i].bounds;
        for (int c = 0; c < 8; ++c) {
            // The three bits of c choose the signs: c = 5, binary 101, is the corner at +x, -y,
            // +z. Eight values give the eight corners.
            Vector3 p = b.center + Vector3{c & 1 ? b.extents.x : -b.extents.x, c & 2 ? b.extents.y : -b.extents.y,
                                           c & 4 ? b.extents.z : -b.extents.z};
            glm::vec4 clip = pass.lightSpace * glm::vec4(p.x, p.y, p.z, 1);
            EXPECT_LE(std::fabs(clip.x / clip.w), 1.0f + 1e-5f);
            EXPECT_LE(std::fabs(clip.y / clip.w), 1.0f + 1e-5f);
            EXPECT_LE(std::fabs(clip.z / clip.w), 1.0f + 1e-5f);
        }
    }
}

// Each case takes away one ingredient and keeps the other two. Both the light and the caster list
// must come out empty, also after a case that found casters.
TEST_F(DrawListTest, NoShadowPassWithoutItsIngredients) {
    struct Case {
        const char* name;
        bool camera, castingSun, caster;
    };
    const Case cases[] = {
        {"no camera", false, true, true},
        {"sun without shadows", true, false, true},
        {"nothing near casts", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detail::resetEngine();
        // `c.camera` is the case's flag, while `camera(...)` is the fixture's helper.
        if (c.camera) camera("Camera");
        light("Sun", LightType::Directional, {}, 1).shadows = c.castingSun;
        box("Box", {0, 0, c.caster ? 10.0f : 500.0f});
        build();
        EXPECT_EQ(list.shadow().light, nullptr);
        EXPECT_TRUE(list.shadow().casters.empty());
    }
}

// ---- Cameras and render textures ----

TEST_F(DrawListTest, RenderTextureCamerasComeFirstEachGroupByDepth) {
    auto canvas = std::make_shared<RenderTexture>(512, 256);
    Camera& overlay = camera("Overlay");
    overlay.depth = 5;
    overlay.viewport = {0.5f, 0, 0.5f, 0.5f}; // the bottom-right quarter
    camera("Main").depth = 0;
    Camera& livery = camera("Livery");
    livery.depth = 10;
    livery.targetTexture = canvas;
    Camera& mirror = camera("Mirror");
    mirror.depth = -1;
    mirror.targetTexture = canvas;
    camera("Off").setEnabled(false);
    build();
    std::vector<std::string> order;
    for (const CameraView& v : list.views()) order.push_back(v.camera->object().name());
    EXPECT_EQ(order, Names({"Mirror", "Livery", "Main", "Overlay"}));

    const CameraView& tex = list.views()[1];
    EXPECT_EQ(tex.target, canvas);
    EXPECT_EQ(tex.width, 512);
    EXPECT_EQ(tex.height, 256);
    // For a perspective matrix this ratio is width over height: 512 / 256 = 2, where the screen
    // would give 1.78.
    EXPECT_NEAR(tex.projection[1][1] / tex.projection[0][0], 2.0f, 1e-5f) << "aspect of the texture, not the screen";
    const CameraView& quarter = list.views()[3];
    // A null target stands for the screen. The viewport is given in fractions from the bottom-left
    // corner, so x = 0.5 x 1280 = 640 and the height is 0.5 x 720 = 360.
    EXPECT_EQ(quarter.target, nullptr);
    EXPECT_EQ(quarter.x, 640);
    EXPECT_EQ(quarter.y, 0);
    EXPECT_EQ(quarter.width, 640);
    EXPECT_EQ(quarter.height, 360);
}

// The livery canvas composes itself on the CPU when asked; a frame must not draw it over again.
TEST_F(DrawListTest, CamerasComposingOnTheCpuAreLeftOutOfTheFrame) {
    camera("Main");
    Camera& canvas = camera("Canvas");
    // The camera is enabled and has a target, so `composeOnCpu` is the only thing keeping it out
    // of the views.
    canvas.targetTexture = std::make_shared<RenderTexture>(64, 64);
    canvas.composeOnCpu = true;
    build();
    ASSERT_EQ(list.views().size(), 1u);
    EXPECT_EQ(list.views()[0].camera->object().name(), "Main");
}

TEST_F(DrawListTest, RenderTextureCameraSeesItsOwnLayersAndLights) {
    auto canvas = std::make_shared<RenderTexture>(256, 256);
    Camera& screen = camera("Screen");
    screen.cullingMask = 1u << 0;
    Camera& paint = camera("Paint", {0, 0, 100});
    paint.targetTexture = canvas;
    paint.cullingMask = 1u << 8;
    // Both in front of both cameras: only the masks keep each out of the other's view.
    box("Car", {0, 0, 120});
    box("Sticker", {0, 0, 110}).object().setLayer(8);
    light("Lamp at the screen camera", LightType::Point, {0, 0, 2}, 1);
    light("Lamp at the canvas", LightType::Point, {0, 0, 102}, 1);
    // Each lamp is 2 m from one camera and about 100 m from the other, so the weights are 10 / 3
    // against 0.1. The lamps are on layer 0, which the canvas camera's mask leaves out: the mask
    // picks what is drawn, not what lights it.
    QualitySettings::setLevel(0); // one pixel light: the one nearer each camera
    build();
    ASSERT_EQ(list.views().size(), 2u);
    const CameraView& tex = list.views()[0];
    const CameraView& scr = list.views()[1];
    EXPECT_EQ(drawn(tex), Names({"Sticker"}));
    EXPECT_EQ(drawn(scr), Names({"Car"}));
    EXPECT_EQ(tex.lights.pixel[0].light->object().name(), "Lamp at the canvas");
    EXPECT_EQ(scr.lights.pixel[0].light->object().name(), "Lamp at the screen camera");
}

// buildCamera() replaces the views with the one it was given, enabled or not. It plans no shadow
// pass, so the caller has to say whether a map is already there to be read.
TEST_F(DrawListTest, OneCameraOnDemandUsesTheShadowMapItIsTold) {
    Camera& cam = camera("Livery");
    cam.targetTexture = std::make_shared<RenderTexture>(64, 64);
    cam.setEnabled(false); // rendered by hand, never by the frame
    box("Door", {0, 0, 10});
    light("Sun", LightType::Directional, {}, 1).shadows = true;
    build();
    EXPECT_TRUE(list.views().empty());
    for (bool ready : {false, true}) {
        list.buildCamera(cam, {}, ready);
        ASSERT_EQ(list.views().size(), 1u);
        EXPECT_EQ(list.views()[0].camera, &cam);
        EXPECT_EQ(drawn(list.views()[0]), Names({"Door"}));
        EXPECT_EQ(list.views()[0].lights.shadowed, ready);
        EXPECT_EQ(list.shadow().light, nullptr) << "no shadow map is drawn for one camera";
    }
}

// ---- Projectors ----

TEST_F(DrawListTest, NearestProjectorsUpToTheLimitMarkWhatTheyReach) {
    camera("Camera");
    box("Under", {0, 0, 10});
    box("Elsewhere", {5, 0, 10});
    auto neon = std::make_shared<Material>("Projector");
    // Out of order on purpose; the list must sort by distance and then cut at four, which drops
    // the one at 60.
    for (float z : {60.0f, 10.0f, 50.0f, 40.0f, 30.0f}) {
        auto& o = SceneObject::create("Neon " + std::to_string(static_cast<int>(z)));
        o.transform().setPosition({0, 1.5f, z});
        o.transform().setRotation(Quaternion::fromEuler(90, 0, 0)); // throwing down
        auto& p = o.addComponent<Projector>();
        p.material = neon;
        p.orthographic = true;
        p.orthographicSize = 1;
        // From y = 1.5 the projector throws down to -1.5 and covers x from -1 to 1, z from 9 to
        // 11. The box under it lies inside; the other starts at x = 4.5.
        p.farClipPlane = 3;
    }
    // Skipped altogether, so it does not use up one of the four places.
    SceneObject::create("No material").addComponent<Projector>();
    build();
    const CameraView& v = list.views()[0];
    Names chosen;
    for (const ProjectorDraw& p : v.projectors) chosen.push_back(p.projector->object().name());
    EXPECT_EQ(chosen, Names({"Neon 10", "Neon 30", "Neon 40", "Neon 50"}));
    ASSERT_EQ(v.opaque.size(), 2u);
    // Under is 10 m away and Elsewhere 11.2, so near-to-far order puts Under at index 0.
    EXPECT_TRUE(v.opaque[0].projected) << "the box under the first projector";
    EXPECT_FALSE(v.opaque[1].projected);
}

// ---- Text ----

namespace {

// Boxes 6 wide, 10 high, advancing 6; nothing for code points above U+FFFF.
class BoxFont final : public GlyphFont {
public:
    float size() const override { return 10; }
    std::optional<Glyph> find(uint32_t cp) const override {
        // An empty answer means the font has no such glyph, which is not the same as the space:
        // that one is found and has a width but nothing to draw.
        if (cp > 0xffff) return std::nullopt;
        // Filled by position, so the values must follow the order of Glyph's fields; the last one
        // is false for the space alone.
        return Glyph{0, 0, 6, 10, 0, 0, 1, 1, 6, cp != ' '};
    }
};

} // namespace

TEST_F(DrawListTest, TextNeedsAFontAndItsCameraLayer) {
    Camera& cam = camera("Camera");
    auto& plate = SceneObject::create("Plate");
    plate.transform().setPosition({0, 0, 5});
    plate.addComponent<Text3D>().text = "ZUK 1";
    // Text left at its default must not leave an empty batch behind; the single batch expected
    // below depends on it.
    SceneObject::create("Empty").addComponent<Text3D>();
    auto& hidden = SceneObject::create("Hidden");
    hidden.addComponent<Text3D>().text = "X";
    hidden.setLayer(4);
    cam.cullingMask = 1u;
    build();
    EXPECT_TRUE(list.views()[0].quads.empty()) << "no font, no text";

    BoxFont font;
    // The fields not named keep their defaults. The font is a local passed by pointer, so it has
    // to live as long as this build uses it.
    list.build({.font = &font});
    const CameraView& v = list.views()[0];
    ASSERT_EQ(v.quads.size(), 1u);
    EXPECT_TRUE(v.quads[0].fontAtlas);
    EXPECT_EQ(v.quads[0].vertexCount, 4 * 6) << "four visible glyphs; the space only advances";
}
