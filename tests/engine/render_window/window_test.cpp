/*
 * Builds small scenes in a window, draws them with frame() and checks the picture read back
 * through shot() or a render texture, along with clicks and drags fed in as SDL mouse events. The
 * helpers at the top put a camera, cube, sun or canvas into the scene; a test then projects world
 * points through its camera to find the pixels to sample. Projected y counts from the bottom and
 * image rows from the top, so the sampling code flips y. Lit surfaces are judged by margins
 * between colour channels, flat colours by tight bounds. One test instead takes the display away
 * and expects opening a window to fail.
 */
#include <SDL.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text3d.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "window_fixture.h"

using namespace engine;
using namespace enginetest;

namespace {

std::shared_ptr<Texture> solid(Color c, int size = 8) {
    auto t = std::make_shared<Texture>(size, size, c);
    t->apply();
    return t;
}

// Stands 5 units back on the -z side with its rotation left alone, so it looks along +z and world
// +x lands on the right of the picture. The tests rely on this when they speak of left and right
// faces.
Camera& makeCamera(Color background) {
    auto& obj = SceneObject::create("Main Camera");
    obj.transform().setPosition({0, 0, -5});
    auto& cam = obj.addComponent<Camera>();
    cam.isMain = true;
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = background;
    cam.fieldOfView = 60;
    return cam;
}

// A cube turned 45 degrees about y: its -z and +x faces turn towards the camera, left and right of
// the centre line. The light comes from the front left, so the left face is the lit one.
MeshRenderer& makeCube(std::shared_ptr<Texture> texture) {
    auto& obj = SceneObject::create("Cube");
    obj.transform().setRotation(Quaternion::fromEuler(0, 45, 0));
    // An edge of 1.5 puts each face centre 0.75 from the middle. The 0.75 and 0.74 offsets in the
    // tests come from this size and must change with it.
    obj.addComponent<MeshFilter>(Mesh::cube(1.5f));
    auto material = std::make_shared<Material>();
    material->setMainTexture(std::move(texture));
    material->setFloat("_Glossiness", 0.2f);
    return obj.addComponent<MeshRenderer>(material);
}

// `direction` is the way the light travels, not where the sun stands: Vector3::down() lights from
// straight above. Shadows are requested here, but whether they are drawn depends on the window's
// quality level.
void makeSun(Vector3 direction, float intensity = 1.0f) {
    auto& obj = SceneObject::create("Sun");
    obj.transform().setRotation(Quaternion::lookRotation(direction));
    auto& light = obj.addComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = intensity;
    light.shadows = true;
}

// Receiver for the UI bindings. bind(target, "Click") names a method by string, and operations()
// supplies the names, so a method missing there cannot be bound by its name.
struct Clicks : Component {
    ENGINE_COMPONENT(Clicks)
    int count = 0;
    // Starts at a value the slider test does not expect, so a binding that never ran shows up as
    // -1.
    float lastValue = -1;
    void Click() { ++count; }
    void Value(float v) { lastValue = v; }
    void operations(OperationVisitor& o) override {
        o("Click", &Clicks::Click);
        o("Value", &Clicks::Value);
    }
};

// Hands back the scene object rather than the Canvas component, because widgets are created as
// children of that object.
SceneObject& makeCanvas() {
    auto& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    return canvas;
}

} // namespace

TEST_F(WindowTest, DrawsLitTexturedCubeSpriteAndWidget) {
    const Color background{0.1f, 0.2f, 0.3f, 1};
    Camera& cam = makeCamera(background);
    makeCube(solid({0.1f, 0.8f, 0.2f, 1}));
    makeSun(normalized(Vector3{1, -0.3f, 1})); // travels right, down and away: lights the left face

    auto& spriteObj = SceneObject::create("Sprite");
    spriteObj.transform().setPosition({-2.6f, 0, 0});
    auto& sprite = spriteObj.addComponent<SpriteRenderer>();
    sprite.sprite = Sprite::create(solid(Color::red(), 50), 50); // 1 x 1 metre
    sprite.color = Color::white();

    auto& plate = SceneObject::create("Plate");
    plate.transform().setPosition({0, 1.6f, 0});
    auto& text = plate.addComponent<Text3D>();
    text.text = "REVLINE";
    text.characterSize = 0.5f;
    text.color = Color::white();

    auto& canvas = makeCanvas();
    auto& box = SceneObject::create("Box", &canvas);
    // The anchor {1, 0} is the top right corner, pixel (1280, 0), and the offset is added to it:
    // 1280 - 120 = 1160 and 0 + 70 = 70. At 200 x 100 the box covers x 1060..1260 and y 20..120.
    box.addComponent<UIRect>().place({1, 0}, {200, 100}, {-120, 70}); // centre at (1160, 70)
    box.addComponent<Image>().color = {1, 1, 0, 1};

    frame();
    frame();
    // `this->` is needed: the new variable is already in scope in its own initialiser and hides
    // the fixture's method of the same name.
    RgbaImage shot = this->shot("window_scene.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);

    // Reads the pixel a world point projects to. The flip turns screen y 0 into row 719, the
    // bottom row of the image.
    auto at = [&](Vector3 world) {
        Vector3 s = cam.worldToScreenPoint(world);
        return pixel(shot, static_cast<int>(s.x), 720 - 1 - static_cast<int>(s.y));
    };
    // Face centres of the turned cube, pushed a little towards the camera off the edge.
    const float h = 0.75f;
    // Turning (0, 0, -0.75) by 45 degrees about y gives about (-0.53, 0, -0.53), left of centre
    // and nearer the camera; (0.75, 0, 0) gives about (0.53, 0, -0.53), its mirror image on the
    // right.
    Vector3 leftFace = Quaternion::fromEuler(0, 45, 0) * Vector3{0, 0, -h} * 0.999f;
    Vector3 rightFace = Quaternion::fromEuler(0, 45, 0) * Vector3{h, 0, 0} * 0.999f;
    Rgb lit = at(leftFace), shaded = at(rightFace);
    SCOPED_TRACE(testing::Message() << "lit " << lit.r << "," << lit.g << "," << lit.b << " shaded " << shaded.r << ","
                                    << shaded.g << "," << shaded.b);
    // The texture's green dominates both faces; the face towards the sun is clearly brighter.
    EXPECT_GT(lit.g, 120);
    EXPECT_GT(lit.g, lit.r + 60);
    EXPECT_GT(lit.g, lit.b + 40);
    EXPECT_GT(shaded.g, shaded.r);
    EXPECT_GT(lit.g, shaded.g + 40);

    Rgb red = at({-2.6f, 0, 0});
    // Bounds this close to pure red leave no room for shading by the sun: the sprite has to show
    // its own colour.
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 15);
    EXPECT_LT(red.b, 15);

    Rgb yellow = pixel(shot, 1160, 70);
    EXPECT_GT(yellow.r, 240);
    EXPECT_GT(yellow.g, 240);
    EXPECT_LT(yellow.b, 15);

    // The 3D text: white glyph pixels around its anchor, none far to the side of it.
    auto whiteAround = [&](Vector3 world, int half) {
        // Counts near-white pixels in a box around the projected point, three times as wide as
        // high. With half = 120 it spans 241 columns and 81 rows. Asking for more than 200 in all
        // three channels keeps out the green cube, the red sprite and the dark blue background.
        Vector3 c = cam.worldToScreenPoint(world);
        int count = 0;
        for (int y = -half / 3; y <= half / 3; ++y)
            for (int x = -half; x <= half; ++x) {
                Rgb p = pixel(shot, static_cast<int>(c.x) + x, 719 - static_cast<int>(c.y) + y);
                count += p.r > 200 && p.g > 200 && p.b > 200;
            }
        return count;
    };
    EXPECT_GT(whiteAround({0, 1.6f, 0}, 120), 300);
    EXPECT_EQ(whiteAround({3.5f, 1.6f, 0}, 60), 0);

    // Bottom left, far from the scene's objects, so it shows the clear colour: 0.1, 0.2 and 0.3
    // times 255 are 25.5, 51 and 76.5, hence 26, 51 and 77. A gamma conversion on the way to the
    // screen would miss these.
    Rgb corner = pixel(shot, 5, 715);
    EXPECT_NEAR(corner.r, 26, 2);
    EXPECT_NEAR(corner.g, 51, 2);
    EXPECT_NEAR(corner.b, 77, 2);
}

TEST_F(WindowTest, ClickThroughInjectedMouseEventsRunsTheBinding) {
    makeCamera(Color::black());
    auto& target = SceneObject::create("Target").addComponent<Clicks>();
    auto& canvas = makeCanvas();
    auto& buttonObj = SceneObject::create("Buy", &canvas);
    // Covers x 520..760 and y 315..405, so the pointer at (640, 360) is on the button and at (100,
    // 100) well off it.
    buttonObj.addComponent<UIRect>().place({0.5f, 0.5f}, {240, 90}, {0, 0}); // screen centre
    auto& button = buttonObj.addComponent<Button>();
    button.onClick.push_back(bind(target, "Click"));
    auto& label = SceneObject::create("Label", &buttonObj);
    label.addComponent<Text>().text = "BUY";

    frame();
    pushMouse(SDL_MOUSEMOTION, 640, 360);
    frame();
    // Press and release go into separate frames so that the count can be checked between them.
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frame();
    EXPECT_EQ(target.count, 0) << "a click is a release over the button, not the press";
    pushMouse(SDL_MOUSEBUTTONUP, 640, 360);
    frame();
    frame();
    EXPECT_EQ(target.count, 1);

    // A press that leaves the button before it is released is no click.
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frame();
    pushMouse(SDL_MOUSEMOTION, 100, 100);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100);
    frame();
    frame();
    // The count is never reset, so this 1 is still the first click; a second one would make it 2.
    EXPECT_EQ(target.count, 1);

    // Not interactable: the pointer cannot press it.
    button.interactable = false;
    // The pointer was left at (100, 100). Without moving it back, the press would miss the button
    // and the check would pass whatever `interactable` does.
    pushMouse(SDL_MOUSEMOTION, 640, 360);
    pushMouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 640, 360);
    frame();
    frame();
    EXPECT_EQ(target.count, 1);
}

TEST_F(WindowTest, DraggingASliderSetsItsValue) {
    makeCamera(Color::black());
    auto& target = SceneObject::create("Target").addComponent<Clicks>();
    auto& canvas = makeCanvas();
    auto& sliderObj = SceneObject::create("Red", &canvas);
    sliderObj.addComponent<UIRect>().place({0.5f, 0.5f}, {400, 60}, {0, 0}); // x 440..840
    auto& slider = sliderObj.addComponent<Slider>();
    slider.onValueChanged.push_back(bind(target, "Value"));

    pushMouse(SDL_MOUSEMOTION, 500, 360);
    frame();
    pushMouse(SDL_MOUSEBUTTONDOWN, 500, 360);
    frame();
    pushMouse(SDL_MOUSEMOTION, 840, 360); // the far end
    frame();
    pushMouse(SDL_MOUSEBUTTONUP, 840, 360);
    frame();
    // The drag ends on the right edge, 640 + 200 = 840, and a float comparison this strict rejects
    // a value just short of the end. The slider's own value and the one passed to the binding are
    // checked separately, since the first can change without the second being sent.
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_FLOAT_EQ(target.lastValue, 1.0f);
}

TEST_F(WindowTest, RenderTextureRendersAndReadsBack) {
    makeCamera(Color::black());
    makeCube(solid({0.9f, 0.9f, 0.9f, 1}));
    makeSun(Vector3::forward());
    auto& rtCamObj = SceneObject::create("Canvas Camera");
    rtCamObj.transform().setPosition({0, 0, -4});
    auto& rtCam = rtCamObj.addComponent<Camera>();
    rtCam.clearFlags = CameraClear::SolidColor;
    // Magenta has no green while the grey cube has equal channels, so green alone tells cube from
    // background.
    rtCam.backgroundColor = {1, 0, 1, 1};
    rtCam.targetTexture = std::make_shared<RenderTexture>(64, 48);

    frame();
    Texture back;
    // Asserted rather than expected, because the size and pixel checks below depend on `back`
    // having been filled.
    ASSERT_TRUE(rtCam.targetTexture->readPixels(back));
    EXPECT_EQ(back.width(), 64);
    EXPECT_EQ(back.height(), 48);
    Color corner = back.getPixel(1, 1);
    EXPECT_NEAR(corner.r, 1.0f, 0.01f);
    EXPECT_NEAR(corner.g, 0.0f, 0.01f);
    EXPECT_NEAR(corner.b, 1.0f, 0.01f);
    Color centre = back.getPixel(32, 24);
    EXPECT_GT(centre.g, 0.5f) << "the cube, not the magenta background";
    EXPECT_LT(std::fabs(centre.r - centre.g), 0.1f);
    // Rendering on demand (the livery canvas) goes through the same target.
    rtCam.backgroundColor = {0, 1, 0, 1};
    // No frame() runs here. The clear colour has just changed from magenta to green, so a target
    // still holding the earlier picture fails the checks below.
    rtCam.render();
    ASSERT_TRUE(rtCam.targetTexture->readPixels(back));
    EXPECT_NEAR(back.getPixel(1, 1).g, 1.0f, 0.01f);
    EXPECT_NEAR(back.getPixel(1, 1).r, 0.0f, 0.01f);
    EXPECT_TRUE(back.savePngFile(std::string(REVLINE_ARTEFACT_DIR) + "/render_texture.png"));
}

TEST_F(WindowTest, QualityLevelsAllDrawTheSameScene) {
    Camera& cam = makeCamera({0.1f, 0.2f, 0.3f, 1});
    makeCube(solid({0.1f, 0.8f, 0.2f, 1}));
    makeSun(normalized(Vector3{1, -0.3f, 1}));
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(testing::Message() << "quality " << level);
        // The level changes on the live window with the scene already built, so existing objects
        // have to draw correctly after each switch.
        window->setQualityLevel(level);
        frame();
        RgbaImage shot = this->shot("quality_" + std::to_string(level) + ".png");
        Vector3 s = cam.worldToScreenPoint(Quaternion::fromEuler(0, 45, 0) * Vector3{0, 0, -0.74f});
        Rgb lit = pixel(shot, static_cast<int>(s.x), 719 - static_cast<int>(s.y));
        EXPECT_GT(lit.g, 120);
        EXPECT_NEAR(pixel(shot, 5, 5).b, 77, 2);
    }
}

TEST_F(WindowTest, ResolutionRequestResizesTheWindow) {
    makeCamera(Color::black());
    // The window starts at 1280 x 720, so this is a real change. The window, Screen and the
    // picture read back must then agree on the new size.
    ASSERT_TRUE(window->setResolution(800, 600, false));
    frame();
    frame();
    EXPECT_EQ(window->width(), 800);
    EXPECT_EQ(window->height(), 600);
    EXPECT_EQ(Screen::width(), 800);
    RgbaImage shot = this->shot("resized.png");
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 600);
}

// Without any display the window refuses in one line that says so and points at --headless, both
// when a display is named but unreachable and when none is named at all (where SDL would otherwise
// fall back to an offscreen window nobody sees).
TEST(WindowWithoutDisplay, OpenFailsWithOneLineSuggestingHeadless) {
    struct Case {
        const char* name;
        const char* display;  // nullptr: unset
        const char* driver;   // nullptr: unset
    };
    const Case cases[] = {
        {"unreachable X display", ":59999", "x11"},
        {"no display named", nullptr, nullptr},
    };
    const char* names[] = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    std::vector<std::optional<std::string>> saved;
    // Copies the text, since the pointer from getenv may not outlive a later setenv. An unset
    // variable is kept as nullopt, distinct from one set to an empty string.
    for (const char* n : names) saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    auto setOrUnset = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOrUnset("DISPLAY", c.display);
        setOrUnset("SDL_VIDEODRIVER", c.driver);
        // Cleared in both cases, so that a running Wayland session cannot stand in as the display.
        unsetenv("WAYLAND_DISPLAY");
        std::vector<std::string> lines;
        setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        auto window = app::Window::open({});
        // The sink holds a reference to `lines`, which dies with this round of the loop, so it is
        // taken out before the checks, one of which can return early.
        setLogSink({});
        EXPECT_FALSE(window);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    }
    for (size_t i = 0; i < saved.size(); ++i) setOrUnset(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}

TEST_F(WindowTest, SkyShowsBehindTheSceneOnly) {
    Camera& cam = makeCamera(Color::black());
    cam.clearFlags = CameraClear::Skybox;
    cam.transform().setRotation(Quaternion::fromEuler(-20, 0, 0)); // looking a little up
    // The first colour is the one expected overhead. The second is white, with red equal to blue,
    // so the margin of 60 below tells the blue part of the sky from it.
    RenderSettings::setSkybox(Cubemap::gradient({0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, 32));
    makeCube(solid({0.9f, 0.1f, 0.1f, 1}));
    makeSun(Vector3::forward());
    frame();
    RgbaImage shot = this->shot("sky.png");
    Rgb top = pixel(shot, 640, 5);
    EXPECT_GT(top.b, top.r + 60) << "up towards the zenith the sky is blue";
    // This point is inside the cube, whose front edge reaches z = -1.06 when turned, so the pixel
    // shows the cube unless the sky was drawn over it.
    Vector3 s = cam.worldToScreenPoint({0, 0, -0.75f});
    Rgb cube = pixel(shot, static_cast<int>(s.x), 719 - static_cast<int>(s.y));
    EXPECT_GT(cube.r, 150) << "the cube stays in front of the sky";
    EXPECT_LT(cube.b, 100);
}

TEST_F(WindowTest, SunShadowFallsOnTheFloorFromQualityTwo) {
    Camera& cam = makeCamera(Color::black());
    cam.transform().setPosition({0, 6, -6});
    cam.transform().lookAt({0, 0, 0});
    auto& floorObj = SceneObject::create("Floor");
    floorObj.addComponent<MeshFilter>(Mesh::plane(20));
    floorObj.addComponent<MeshRenderer>(std::make_shared<Material>());
    auto& box = SceneObject::create("Box");
    // The box spans y 1..2 and floats above the floor. With the sun overhead its shadow covers x
    // and z from -0.5 to 0.5.
    box.transform().setPosition({0, 1.5f, 0});
    box.addComponent<MeshFilter>(Mesh::cube(1.0f));
    box.addComponent<MeshRenderer>(std::make_shared<Material>());
    makeSun(Vector3::down()); // straight down: the shadow sits right under the box
    // Keeps reflections out of the floor's brightness, so that the two samples differ mainly by
    // the sun's light.
    RenderSettings::setReflectionIntensity(0);

    // One channel is enough, as two points of the same floor are compared.
    auto floorAt = [&](const RgbaImage& shot, Vector3 p) {
        Vector3 s = cam.worldToScreenPoint(p);
        return pixel(shot, static_cast<int>(s.x), 719 - static_cast<int>(s.y)).g;
    };
    // The floor under the box is hidden from the camera by the box itself at this angle only
    // near its front edge; (0, 0, 0.3) is under the box and visible past its back.
    for (int level : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "quality " << level);
        window->setQualityLevel(level);
        frame();
        RgbaImage shot = this->shot("shadow_q" + std::to_string(level) + ".png");
        // The first point lies in the shadow, the second 2.5 units outside it. The line of sight
        // from (0, 6, -6) to the first is at z = -0.62 when it comes down to the box's underside
        // at y = 1, in front of the face at z = -0.5, so the box does not hide it.
        int under = floorAt(shot, {0.35f, 0, 0.45f}), open = floorAt(shot, {3, 0, 0});
        // With an open floor at 200, level 1 accepts 175 to 225 under the box, while levels 2 and
        // 4 need less than 140.
        if (level < 2) EXPECT_NEAR(under, open, 25) << "no shadows below quality 2";
        else EXPECT_LT(under, open - 60) << "under " << under << " open " << open;
    }
}

// The shaders are written once for both dialects: a GLES 3 context draws the same scene.
TEST_F(WindowTest, GlesContextDrawsTheSameScene) {
    // Closes the fixture's window first; assigning over it would open the new one while the old
    // one still existed.
    window.reset();
    window = app::Window::open({.width = 1280, .height = 720, .quality = 3, .vsync = false, .preferGles = true});
    ASSERT_TRUE(window);
    Camera& cam = makeCamera({0.1f, 0.2f, 0.3f, 1});
    makeCube(solid({0.1f, 0.8f, 0.2f, 1}));
    makeSun(normalized(Vector3{1, -0.3f, 1}));
    auto& canvas = makeCanvas();
    // Adds a widget beside the lit cube, so that UI drawing is checked in this context as well.
    auto& box = SceneObject::create("Box", &canvas);
    box.addComponent<UIRect>().place({1, 0}, {200, 100}, {-120, 70});
    box.addComponent<Image>().color = {1, 1, 0, 1};
    frame();
    RgbaImage shot = this->shot("gles_scene.png");
    Vector3 s = cam.worldToScreenPoint(Quaternion::fromEuler(0, 45, 0) * Vector3{0, 0, -0.74f});
    Rgb lit = pixel(shot, static_cast<int>(s.x), 719 - static_cast<int>(s.y));
    EXPECT_GT(lit.g, 120);
    EXPECT_GT(lit.g, lit.r + 60);
    Rgb yellow = pixel(shot, 1160, 70);
    EXPECT_GT(yellow.r, 240);
    EXPECT_LT(yellow.b, 15);
    EXPECT_NEAR(pixel(shot, 5, 715).b, 77, 2);
}
