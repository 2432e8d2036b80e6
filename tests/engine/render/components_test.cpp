// Render components on the headless engine: filters and renderers, cameras, particles, settings.
#include <gtest/gtest.h>

#include "engine/core/detail/frame.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The shared fresh engine: render settings, quality level 2 and the 1280 x 720 screen included.
using RenderScene = testsupport::EngineTest;

// The tolerance applies to each axis, so the points may be up to about 1.7 times `tol` apart.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

// mesh() gives the filter its own mesh on the first call and puts it in sharedMesh, so merely
// asking for it ends the sharing for that filter.
TEST_F(RenderScene, FilterMeshIsOwnCopySharedMeshStaysShared) {
    auto shared = Mesh::cube();
    auto& a = SceneObject::create("A").addComponent<MeshFilter>(shared);
    auto& b = SceneObject::create("B").addComponent<MeshFilter>(shared);
    Mesh& own = a.mesh();
    // This is a copy of the vertex list; the change takes effect only through setVertices.
    auto v = own.vertices();
    v[0] = {9, 9, 9};
    own.setVertices(v);
    EXPECT_EQ(shared->vertices()[0].x, -0.5f) << "the dent must not reach the shared mesh";
    EXPECT_EQ(b.sharedMesh, shared);
    EXPECT_EQ(a.sharedMesh.get(), &own);
    EXPECT_EQ(&a.mesh(), &own) << "the copy is made once";

    // A copied object shares until it asks for its own too.
    SceneObject& copy = instantiate(a.object());
    auto* copied = copy.getComponent<MeshFilter>();
    ASSERT_TRUE(copied);
    // The new object points at the very mesh that A owns, not at the original cube. An edit
    // through A would therefore show on both until the copy calls mesh() itself.
    EXPECT_EQ(copied->sharedMesh.get(), &own);
    EXPECT_NE(&copied->mesh(), &own);
}

TEST_F(RenderScene, RendererMaterialIsOwnCopySharedMaterialIsShared) {
    auto paint = std::make_shared<Material>();
    auto& a = SceneObject::create("A").addComponent<MeshRenderer>(paint);
    auto& b = SceneObject::create("B").addComponent<MeshRenderer>(paint);
    // Written through the shared pointer, so it reaches each renderer that still uses this
    // material.
    paint->setColor(Color::red()); // the paint shop: every car body with this material turns red
    EXPECT_EQ(b.sharedMaterial()->color(), Color::red());
    // The first material() call copies the paint as it is now, already red, and only that copy
    // turns blue. From here on sharedMaterial() returns the copy as well.
    a.material().setColor(Color::blue()); // one object's own
    EXPECT_EQ(paint->color(), Color::red());
    EXPECT_EQ(a.material().color(), Color::blue());
    EXPECT_NE(a.sharedMaterial(), paint);
    // A new shared material replaces the copy; material() then copies that one.
    auto glass = std::make_shared<Material>();
    a.setSharedMaterial(glass);
    // If material() still returned the old copy or the glass itself, one of two things would go
    // wrong: the new material would be ignored, or the glass would read 1 below in place of its
    // default 0.5.
    a.material().setFloat("_Glossiness", 1);
    EXPECT_EQ(glass->getFloat("_Glossiness"), 0.5f);
}

TEST(Material, UnsetPropertiesReadTheStandardDefaults) {
    Material m;
    EXPECT_EQ(m.getColor("_Color"), Color::white());
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::black());
    EXPECT_EQ(m.getFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(m.getFloat("_Metallic"), 0.0f);
    EXPECT_EQ(m.getTexture("_MainTex"), nullptr);
    // The reads above returned defaults without storing them, so the property still counts as
    // unset.
    EXPECT_FALSE(m.hasProperty("_Color"));
    m.setColor("_EmissionColor", {0, 1, 0, 1});
    m.setFloat("_Metallic", 0.75f);
    auto decals = std::make_shared<Texture>(4, 4);
    m.setTexture("_DecalsLayer", decals);
    // The scale is kept under the same property name as the texture.
    m.setTextureScale("_DecalsLayer", {2, 3});
    EXPECT_TRUE(m.hasProperty("_EmissionColor"));
    EXPECT_EQ(m.getFloat("_Metallic"), 0.75f);
    EXPECT_EQ(m.getTexture("_DecalsLayer"), decals);
    EXPECT_EQ(m.getTextureScale("_DecalsLayer").y, 3.0f);
    Material copy = m; // an independent material
    copy.setFloat("_Metallic", 0);
    EXPECT_EQ(m.getFloat("_Metallic"), 0.75f);
}

TEST_F(RenderScene, MainCameraIsTheFirstEnabledOneMarkedMain) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto& plain = SceneObject::create("Plain").addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr) << "a camera not marked main is not the main camera";
    auto& first = SceneObject::create("First").addComponent<Camera>();
    auto& second = SceneObject::create("Second").addComponent<Camera>();
    // The marks are set after the cameras were added, so the lookup has to see the current flags
    // and not those at creation.
    first.isMain = second.isMain = true;
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Deactivating the object takes its camera out of the search just as disabling the component
    // does. The plain camera is still enabled but unmarked, so no main camera is left.
    second.object().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    (void)plain;
}

TEST_F(RenderScene, ScreenPointRaysMatchFieldOfViewAndInvertWorldToScreen) {
    auto& obj = SceneObject::create("Cam");
    obj.transform().setPosition({1, 2, 3});
    obj.transform().setRotation(Quaternion::fromEuler(0, 90, 0)); // looking along +x
    auto& cam = obj.addComponent<Camera>();
    cam.fieldOfView = 60;

    Ray centre = cam.screenPointToRay({640, 360, 0});
    expectNear(centre.direction, {1, 0, 0});
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(distance(centre.origin, {1, 2, 3}), cam.nearClipPlane, 1e-4f);
    Ray top = cam.screenPointToRay({640, 720, 0});
    // The field of view is vertical: 60 degrees in all, so the top edge lies 30 degrees above the
    // centre. It is at y = 720, so screen y counts upwards.
    EXPECT_NEAR(angle(top.direction, {1, 0, 0}), 30.0f, 1e-3f);
    EXPECT_GT(top.direction.y, 0);
    Ray right = cam.screenPointToRay({1280, 360, 0});
    EXPECT_LT(right.direction.z, 0) << "screen right is the camera's right: -z when looking along +x";

    // All three points lie in front of the camera, which looks along +x from x = 1, at depths of
    // 9, 6 and 2.
    for (Vector3 p : {Vector3{10, 2, 3}, Vector3{7, 4, 1}, Vector3{3, 1.5f, 3.2f}}) {
        Vector3 s = cam.worldToScreenPoint(p);
        // The z that worldToScreenPoint returns is needed for the way back; x and y alone only fix
        // a ray.
        expectNear(cam.screenToWorldPoint(s), p, 1e-3f);
        Ray r = cam.screenPointToRay(s);
        // For unit vectors the length of the cross product is the sine of the angle between them,
        // so a value near zero means the ray passes through the point.
        EXPECT_LT(length(cross(r.direction, normalized(p - r.origin))), 1e-3f);
    }

    cam.orthographic = true;
    cam.orthographicSize = 5;
    Ray edge = cam.screenPointToRay({640, 720, 0});
    expectNear(edge.direction, {1, 0, 0});
    // Without perspective the rays are parallel and the pixel moves their origin instead.
    // orthographicSize is half the view's height, so the top edge is at 2 + 5 = 7.
    EXPECT_NEAR(edge.origin.y, 2 + 5, 1e-4f);
}

TEST_F(RenderScene, TargetTextureSizesTheCameraAndReadsBackHeadless) {
    auto& cam = SceneObject::create("Canvas camera").addComponent<Camera>();
    auto target = std::make_shared<RenderTexture>(256, 128);
    cam.targetTexture = target;
    EXPECT_EQ(cam.pixelWidth(), 256);
    // With a target set, its size replaces the screen's: 256 / 128 = 2, not 1280 / 720.
    EXPECT_FLOAT_EQ(cam.effectiveAspect(), 2.0f);

    Texture back;
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(target->readPixels(back)) << "nothing rendered yet";
    // The sink holds a reference to the local `lines`, so it must be taken out before the test
    // returns.
    setLogSink({});
    EXPECT_EQ(lines.size(), 1u);

    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = {0, 1, 0, 1};
    // Renders at once, without a frame being run. The scene holds nothing to draw, so the pixel
    // read below shows the background colour.
    cam.render();
    ASSERT_TRUE(target->readPixels(back));
    EXPECT_EQ(back.width(), 256);
    EXPECT_EQ(back.height(), 128);
    EXPECT_EQ(back.getPixel(10, 10), Color::green());
}

TEST_F(RenderScene, EmitterEmitsAtItsRateAndParticlesDieOfAge) {
    auto& e = SceneObject::create("Spray").addComponent<ParticleEmitter>();
    e.emissionRate = 30;
    e.startLifetime = 0.5f;
    EXPECT_TRUE(e.isEmitting()) << "plays when created by default";
    frames(30, 1.0f / 60);                                      // 0.5 s: 15 emitted, none dead yet
    EXPECT_EQ(e.particleCount(), 15);
    frames(60, 1.0f / 60);                                      // steady state: rate x lifetime
    // One particle either way is allowed, since births and deaths fall on frame borders and 30 per
    // second is one birth every second frame.
    EXPECT_NEAR(e.particleCount(), 15, 1);
    e.stop();
    EXPECT_TRUE(e.isPlaying()) << "stopped emitting, particles still flying";
    // 31 frames are 0.517 s, just over the 0.5 s lifetime, so even a particle born right before
    // stop() is dead by then.
    frames(31, 1.0f / 60);
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_FALSE(e.isPlaying());
}

TEST_F(RenderScene, OneShotEmitterStopsAfterItsDurationAndEmitIsCapped) {
    auto& obj = SceneObject::create("Rain");
    auto& e = obj.addComponent<ParticleEmitter>();
    // The emitter plays from creation, so it is stopped while the one-shot settings are made and
    // then started by hand.
    e.stop();
    e.loop = false;
    e.duration = 0.5f;
    e.emissionRate = 100;
    e.startLifetime = 10;
    e.play();
    // One second is twice the duration, so emission ends halfway at 100 x 0.5 = 50 particles.
    // Their 10 s lifetime keeps them all alive for the count.
    frames(60, 1.0f / 60);
    EXPECT_FALSE(e.isEmitting());
    EXPECT_NEAR(e.particleCount(), 50, 1);
    e.maxParticles = 60;
    // emit() works though the run is over, but only fills up to the cap: with about 50 alive, some
    // 10 of the 100 are added.
    e.emit(100);
    EXPECT_EQ(e.particleCount(), 60);
    e.clear();
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(RenderScene, ParticlesLeaveAlongTheConeAndFall) {
    auto& obj = SceneObject::create("Nozzle");
    obj.transform().setRotation(Quaternion::fromEuler(-90, 0, 0)); // +z turned to point up
    auto& e = obj.addComponent<ParticleEmitter>();
    // Stopped so that the particles checked below come from the emit() calls alone.
    e.stop();
    e.coneAngle = 10;
    e.startSpeed = 4;
    e.gravityModifier = 1;
    e.emit(50);
    for (const Particle& p : e.particles()) EXPECT_LE(angle(p.velocity, Vector3::up()), 10.01f);
    // The emitter's own generator: the shared Random sequence is untouched.
    Random::seed(7);
    // The first value after the seed is noted, then the same seed is set again before emitting. If
    // emit() drew from the shared generator, the next value would differ.
    float expected = Random::value();
    Random::seed(7);
    e.emit(10);
    EXPECT_EQ(Random::value(), expected);
    frames(60, 1.0f / 60);
    // After one second even a particle shot straight up has 4 - 9.81 = -5.8 m/s, below the limit
    // of 3.94 - 9 = -5.06. The slack covers the spread of the cone and the stepping.
    for (const Particle& p : e.particles()) EXPECT_LT(p.velocity.y, 4 * std::cos(10 * kDeg2Rad) - 9.0f);
}

TEST(QualitySettings, LevelsSwitchMultisamplingShadowsAndClampWithALine) {
    struct Case {
        int level;
        const char* name;
        int samples;
        bool shadows;
    };
    const Case cases[] = {{0, "Fastest", 1, false}, {1, "Simple", 1, false}, {2, "Good", 1, true},
                          {3, "Beautiful", 2, true}, {4, "Fantastic", 4, true}};
    for (const Case& c : cases) {
        QualitySettings::setLevel(c.level);
        EXPECT_EQ(QualitySettings::levelName(c.level), c.name);
        EXPECT_EQ(QualitySettings::antiAliasing(), c.samples);
        EXPECT_EQ(QualitySettings::shadows(), c.shadows);
    }
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    // Levels outside 0 to 4 are pulled to the nearest end, and each such call logs one line, hence
    // two in all.
    QualitySettings::setLevel(9);
    EXPECT_EQ(QualitySettings::level(), 4);
    QualitySettings::setLevel(-1);
    EXPECT_EQ(QualitySettings::level(), 0);
    setLogSink({});
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(QualitySettings::levelName(5), "");
    // The level is shared by the whole program and this test has no fixture, so it puts back level
    // 2, which the fixture's tests start from.
    QualitySettings::setLevel(2);
}

TEST_F(RenderScene, ReflectionCubeMapAndTextureLibrary) {
    EXPECT_EQ(RenderSettings::customReflection(), nullptr);
    auto garage = Cubemap::gradient(Color::white(), Color::black(), Color::black());
    RenderSettings::setCustomReflection(garage);
    EXPECT_EQ(RenderSettings::customReflection(), garage);
    // The cube map is a global setting, and reset() has to drop it, or it would carry over into
    // whatever runs next.
    RenderSettings::reset();
    EXPECT_EQ(RenderSettings::customReflection(), nullptr);

    auto tex = std::make_shared<Texture>(2, 2);
    registerTexture("Logo", tex);
    EXPECT_EQ(findTexture("Logo"), tex);
    // Names are matched with their case, and an unknown name gives null.
    EXPECT_EQ(findTexture("logo"), nullptr);
}

TEST_F(RenderScene, LightsAndCamerasReflectForTheConsole) {
    auto& light = SceneObject::create("Lamp").addComponent<Light>();
    FieldRef f;
    ASSERT_TRUE(findField(light, "intensity", f));
    ASSERT_TRUE(f.fromText("2.5"));
    EXPECT_EQ(light.intensity, 2.5f);
    ASSERT_TRUE(findField(light, "renderMode", f));
    // Enum fields are written by their number; 2 stands for PerVertex.
    ASSERT_TRUE(f.fromText("2"));
    EXPECT_EQ(light.renderMode, LightRenderMode::PerVertex);
    auto& cam = SceneObject::create("Cam").addComponent<Camera>();
    ASSERT_TRUE(findField(cam, "fieldOfView", f));
    EXPECT_EQ(f.toText(), "60");
    EXPECT_EQ(Light::allLights().size(), 1u);
    light.setEnabled(false);
    // The list holds enabled lights only, so disabling the one lamp empties it although the object
    // still exists.
    EXPECT_TRUE(Light::allLights().empty());
}
