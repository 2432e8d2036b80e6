/*
 * Assembles a complete drivable scene from code: a lit, walled ground slab with ramps and
 * obstacles, a car spawner, a pause menu and a camera. The flat pieces all go through one box
 * helper, which ramps reach by first working out a tilted slab's centre, so drawn shape and
 * collider come from the same numbers. The spawner has to exist before the pause menu, because the
 * buttons bind to it and it is handed the panel to show. Positions are in metres with the ground's
 * top at y = 0 and the start line running along +z.
 */
#include "content/driving/test_track.h"

#include <memory>
#include <string>

#include "content/driving/car_templates.h"
#include "driving/follow_camera.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "driving/car_spawner.h"

namespace content {

using engine::Color;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Extents in x and z, centred on the origin: the drivable area is x -60..60 and z -200..200. The
// spawn point at z = -170 therefore has 30 m behind it.
constexpr float kTrackWidth = 120;
constexpr float kTrackLength = 400;
constexpr Vector3 kSpawnPosition{0, 1.0f, -170}; // wheels just touch the ground when hanging free

// Each call makes a new material. Pieces given the same pointer share it, so recolouring rampPaint
// would change all three ramps.
std::shared_ptr<engine::Material> solid(Color color, float gloss = 0.2f) {
    auto m = std::make_shared<engine::Material>();
    m->setColor(color);
    m->setFloat("_Glossiness", gloss);
    return m;
}

// A static box: a scaled cube mesh with a unit BoxCollider, so the collider is the mesh.
SceneObject& block(std::string name, SceneObject* parent, Vector3 position, Vector3 size, Quaternion rotation,
                   std::shared_ptr<engine::Material> material) {
    // One cube mesh, made on the first call, serves every block; only the transform's scale tells
    // them apart.
    static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::cube();
    SceneObject& o = SceneObject::create(std::move(name), parent);
    o.setStatic(true);
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshFilter>(cube);
    o.addComponent<engine::MeshRenderer>(std::move(material));
    o.addComponent<engine::BoxCollider>();
    return o;
}

// A ramp rising along +z by `degrees`, its low edge on the ground at `start`.
void ramp(std::string name, SceneObject& parent, Vector3 start, float width, float length, float degrees,
          const std::shared_ptr<engine::Material>& material) {
    constexpr float kThickness = 0.4f;
    // For "Gentle" (8 degrees, 14 long) the centre lies 0.78 above and 6.96 beyond `start`, and
    // the top edge ends 14 * sin(8) = 1.95 m up.
    const float a = degrees * engine::kDeg2Rad;
    // Centre of the tilted slab so that its top face meets the ground at `start`.
    const Vector3 centre = start + Vector3{0, std::sin(a) * length * 0.5f - std::cos(a) * kThickness * 0.5f,
                                           std::cos(a) * length * 0.5f + std::sin(a) * kThickness * 0.5f};
    // A negative turn about x lifts the +z end.
    block(std::move(name), &parent, centre, {width, kThickness, length}, Quaternion::fromEuler(-degrees, 0, 0),
          material);
}

SceneObject& uiBox(std::string name, SceneObject& parent) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    return o;
}

SceneObject& button(std::string name, std::string label, SceneObject& parent, engine::Vector2 position,
                    engine::Binding binding) {
    SceneObject& o = uiBox(std::move(name), parent);
    o.addComponent<engine::UIRect>().place({0.5f, 0.5f}, {260, 64}, position);
    o.addComponent<engine::Image>().color = {0.15f, 0.15f, 0.18f, 0.95f};
    // The binding is moved in, so each button needs its own.
    o.addComponent<engine::Button>().onClick.push_back(std::move(binding));
    SceneObject& text = uiBox("Text", o);
    text.addComponent<engine::UIRect>().stretch();
    text.addComponent<engine::Text>().text = std::move(label);
    return o;
}

// Both buttons reach the spawner's methods by name, so renaming PauseTheGame or Back there means
// changing these strings too.
void buildPausePanel(driving::CarSpawner& spawner) {
    SceneObject& canvasObject = SceneObject::create("PauseCanvas");
    auto& canvas = canvasObject.addComponent<engine::Canvas>();
    canvas.sortOrder = 10;
    SceneObject& panel = uiBox("PausePanel", canvasObject);
    panel.addComponent<engine::UIRect>().stretch();
    panel.addComponent<engine::Image>().color = {0, 0, 0, 0.55f};
    SceneObject& title = uiBox("Title", panel);
    title.addComponent<engine::UIRect>().place({0.5f, 0.5f}, {400, 80}, {0, -120});
    auto& text = title.addComponent<engine::Text>();
    text.text = "Paused";
    text.fontSize = 48;
    // The buttons are 64 high and 90 apart, which leaves a gap of 26 between them.
    button("Resume", "Resume", panel, {0, 0}, engine::bind(spawner, "PauseTheGame"));
    button("Garage", "Garage", panel, {0, 90}, engine::bind(spawner, "Back", std::string(kGarageScene)));
    // Hidden only once its children are in place. The spawner gets a plain pointer and does not
    // own the panel, so the panel must live as long as the spawner uses it.
    panel.setActive(false);
    spawner.PauseUI = &panel;
}

} // namespace

void buildTestTrack(int carCount) {
    SceneObject& sun = SceneObject::create("Sun");
    // A directional light depends on its rotation alone, so no position is set.
    sun.transform().setRotation(Quaternion::fromEuler(50, -30, 0));
    auto& light = sun.addComponent<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 1.1f;
    light.shadows = true;

    const auto asphalt = solid({0.22f, 0.22f, 0.24f, 1});
    const auto concrete = solid({0.65f, 0.64f, 0.6f, 1});
    const auto rampPaint = solid({0.85f, 0.55f, 0.1f, 1}, 0.4f);
    const auto obstaclePaint = solid({0.15f, 0.35f, 0.75f, 1}, 0.4f);

    // One metre thick and centred at -0.5, which puts its top face at y = 0, the level everything
    // else stands on.
    block("Ground", nullptr, {0, -0.5f, 0}, {kTrackWidth, 1, kTrackLength}, Quaternion::identity(), asphalt);

    SceneObject& walls = SceneObject::create("Walls");
    // The walls are 1 thick and centred half a metre beyond the edge, so their inner faces are
    // flush with it: North spans z 200..201. North and South are 2 longer than the track is wide
    // to close the corners beside East and West.
    const float hw = kTrackWidth * 0.5f, hl = kTrackLength * 0.5f;
    block("North", &walls, {0, 1, hl + 0.5f}, {kTrackWidth + 2, 2, 1}, Quaternion::identity(), concrete);
    block("South", &walls, {0, 1, -hl - 0.5f}, {kTrackWidth + 2, 2, 1}, Quaternion::identity(), concrete);
    block("East", &walls, {hw + 0.5f, 1, 0}, {1, 2, kTrackLength}, Quaternion::identity(), concrete);
    block("West", &walls, {-hw - 0.5f, 1, 0}, {1, 2, kTrackLength}, Quaternion::identity(), concrete);

    // Ramps well off the car's straight start line, so driving straight ahead is a clean test run.
    SceneObject& ramps = SceneObject::create("Ramps");
    ramp("Gentle", ramps, {-30, 0, -40}, 10, 14, 8, rampPaint);
    ramp("Steep", ramps, {30, 0, 20}, 8, 10, 15, rampPaint);
    ramp("Kicker", ramps, {-25, 0, 110}, 6, 5, 20, rampPaint);

    SceneObject& obstacles = SceneObject::create("Obstacles");
    // Each box is centred at half its height so that it rests on the ground: 0.75 for a 1.5 crate,
    // 2 for the 4 m pillar. Barrier lies across the start line's axis, 320 m on from the spawn
    // point.
    block("Crate1", &obstacles, {12, 0.75f, -60}, {1.5f, 1.5f, 1.5f}, Quaternion::identity(), obstaclePaint);
    block("Crate2", &obstacles, {-12, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, Quaternion::fromEuler(0, 30, 0), obstaclePaint);
    block("Barrier", &obstacles, {0, 0.5f, 150}, {14, 1, 1}, Quaternion::identity(), concrete);
    block("Pillar", &obstacles, {20, 2, 80}, {1, 4, 1}, Quaternion::identity(), concrete);
    SceneObject& ball = SceneObject::create("Boulder", &obstacles);
    ball.setStatic(true);
    ball.transform().setPosition({-40, 1.2f, 60});
    // The radius is given to the mesh, the height and the collider; change all three together.
    ball.addComponent<engine::MeshFilter>(engine::Mesh::sphere(1.2f));
    ball.addComponent<engine::MeshRenderer>(obstaclePaint);
    ball.addComponent<engine::SphereCollider>().radius = 1.2f;

    SceneObject& spawnerObject = SceneObject::create("Spawner");
    spawnerObject.transform().setPosition(kSpawnPosition);
    auto& spawner = spawnerObject.addComponent<driving::CarSpawner>();
    // Pushed in index order, so entry i of ObjSelected is template i; a count of 0 leaves the list
    // empty.
    for (int i = 0; i < carCount; ++i) spawner.ObjSelected.push_back(engine::findTemplate(carTemplateName(i)));
    buildPausePanel(spawner);

    SceneObject& cameraObject = SceneObject::create("Main Camera");
    // Starts 3 above and 8 behind the spawn point, at z = -178, still inside the south wall.
    cameraObject.transform().setPosition(kSpawnPosition + Vector3{0, 3, -8});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.isMain = true;
    // The ground's diagonal is about 418 m, so the whole track fits within this distance from any
    // point on it.
    camera.farClipPlane = 800;
    cameraObject.addComponent<driving::FollowCamera>();
}

} // namespace content
