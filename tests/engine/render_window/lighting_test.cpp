// What the renderer adds beyond the basic scene: point and per-vertex lights, projectors, particles.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/projector.h"
#include "engine/render/texture.h"
#include "window_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Looking straight down at a grey floor from 8 m.
Camera& topCamera() {
    auto& obj = SceneObject::create("Camera");
    obj.transform().setPosition({0, 8, 0});
    // A pitch of 90 degrees turns the view from straight ahead to straight down.
    obj.transform().setRotation(Quaternion::fromEuler(90, 0, 0));
    auto& cam = obj.addComponent<Camera>();
    cam.isMain = true;
    // Clearing to black means that brightness in the picture comes from what the scene draws.
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = Color::black();
    return cam;
}

// Equal red, green and blue let a tint from a light or projector show as a difference between
// channels. Zero glossiness keeps highlights from upsetting the brightness checks.
void greyFloor() {
    auto& floor = SceneObject::create("Floor");
    floor.addComponent<MeshFilter>(Mesh::plane(20, 16));
    auto m = std::make_shared<Material>();
    m->setColor({0.6f, 0.6f, 0.6f, 1});
    m->setFloat("_Glossiness", 0);
    floor.addComponent<MeshRenderer>(m);
}

// Both lamps of a test get the same range and intensity, so they differ only in position and
// render mode.
Light& lamp(Vector3 at, LightRenderMode mode) {
    auto& obj = SceneObject::create("Lamp");
    obj.transform().setPosition(at);
    auto& l = obj.addComponent<Light>();
    l.type = LightType::Point;
    l.range = 6;
    l.intensity = 2;
    l.renderMode = mode;
    return l;
}

} // namespace

TEST_F(WindowTest, PointLightsLightWhatIsInRangePerPixelOrPerVertex) {
    Camera& cam = topCamera();
    greyFloor();
    // With ambient light and reflections off, the two lamps are all that lights the floor.
    RenderSettings::setAmbientLight(Color::black());
    RenderSettings::setReflectionIntensity(0);
    lamp({-3, 1, 0}, LightRenderMode::PerPixel);
    lamp({3, 1, 0}, LightRenderMode::PerVertex);
    window->setQualityLevel(0);
    frame();
    // The local variable hides the fixture's method of the same name even in its own initialiser,
    // so this-> is needed to reach the method.
    RgbaImage shot = this->shot("point_lights.png");
    // Measures the floor at a world position. Screen points count y from the bottom and the
    // picture from the top, hence 719 - y for a height of 720. A point outside the picture gives
    // -1, which would pass a "less than" check, so points must stay in view.
    auto at = [&](Vector3 p) {
        Vector3 s = cam.worldToScreenPoint(p);
        return pixel(shot, static_cast<int>(s.x), 719 - static_cast<int>(s.y)).r;
    };
    EXPECT_GT(at({-3, 0, 0}), 150) << "under the per-pixel lamp";
    EXPECT_GT(at({3, 0, 0}), 100) << "under the per-vertex lamp";
    EXPECT_LT(at({0, 0, 3.5f}), 40) << "out of both lamps' range";
    // The first point is 1 m from the lamp, the second sqrt(1 + 4) = 2.2 m and lit at a slant as
    // well, so it must be darker.
    EXPECT_GT(at({-3, 0, 0}), at({-3, 0, 2})) << "fading with distance";
}

TEST_F(WindowTest, ProjectorThrowsItsColourOnTheFloorUnderIt) {
    Camera& cam = topCamera();
    greyFloor();
    // There is no lamp here; the dim ambient light gives the floor an even grey against which the
    // projector's colour stands out.
    RenderSettings::setAmbientLight({0.2f, 0.2f, 0.2f, 1});
    RenderSettings::setReflectionIntensity(0);
    auto& neon = SceneObject::create("Neon");
    neon.transform().setPosition({0, 1, 0});
    neon.transform().setRotation(Quaternion::fromEuler(90, 0, 0)); // throwing down
    auto& p = neon.addComponent<Projector>();
    p.orthographic = true;
    p.orthographicSize = 1.5f;
    // The floor is 1 m below, so a far plane of 3 reaches it with room to spare.
    p.farClipPlane = 3;
    p.material = std::make_shared<Material>("Projector");
    p.material->setColor({0, 0.4f, 1, 1});
    frame();
    RgbaImage shot = this->shot("projector.png");
    auto at = [&](Vector3 w) {
        Vector3 s = cam.worldToScreenPoint(w);
        return pixel(shot, static_cast<int>(s.x), 719 - static_cast<int>(s.y));
    };
    // The second point is 4 m to the side, well beyond the projector's size of 1.5.
    Rgb under = at({0, 0, 0}), outside = at({4, 0, 0});
    EXPECT_GT(under.b, outside.b + 100);
    EXPECT_NEAR(outside.r, outside.b, 3) << "grey where the projector does not reach";
}

TEST_F(WindowTest, ParticlesShowAsDotsInFrontOfTheCamera) {
    auto& camObj = SceneObject::create("Camera");
    camObj.transform().setPosition({0, 0, -5});
    auto& cam = camObj.addComponent<Camera>();
    cam.isMain = true;
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = Color::black();
    auto& e = SceneObject::create("Spray").addComponent<ParticleEmitter>();
    // Stopped so that emit(1) below gives the only particle. With no speed it stays at the origin,
    // 5 m straight ahead of the camera, and a lifetime of 5 s far outlasts the single frame of
    // 1/60 s.
    e.stop();
    e.startSpeed = 0;
    e.startSize = 0.6f;
    e.startColor = {1, 0.5f, 0, 1};
    e.startLifetime = 5;
    e.emit(1);
    frame();
    RgbaImage shot = this->shot("particles.png");
    // The origin projects to the middle of the 1280 x 720 picture. The start colour has full red,
    // half green and no blue, which the three checks follow.
    Rgb centre = pixel(shot, 640, 360);
    EXPECT_GT(centre.r, 150);
    EXPECT_GT(centre.r, centre.g + 40);
    EXPECT_LT(centre.b, 20);
    // 200 pixels to the side the background must still be black: the particle is a dot and does
    // not fill the view.
    EXPECT_LT(pixel(shot, 640 + 200, 360).r, 5);
}
