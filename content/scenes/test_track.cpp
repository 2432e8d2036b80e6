#include "content/scenes/test_track.h"

#include <vector>

#include "content/driving/car_templates.h"
#include "content/primitives.h"
#include "content/scenes/tuning_scene.h"
#include "driving/driving_scene_parts.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::Color;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kTrackWidth = 120;
constexpr float kTrackLength = 400;
constexpr Vector3 kSpawnPosition{0, 1.0f, -170}; // wheels just touch the ground when hanging free

} // namespace

void buildTestTrack(int carCount) {
    SceneObject& sun = SceneObject::create("Sun");
    sun.transform().setRotation(Quaternion::fromEuler(50, -30, 0));
    auto& light = sun.addComponent<engine::Light>();
    light.type = engine::LightType::Directional;
    light.intensity = 1.1f;
    light.shadows = true;

    const auto asphalt = solidMaterial({0.22f, 0.22f, 0.24f, 1}, 0.2f);
    const auto concrete = solidMaterial({0.65f, 0.64f, 0.6f, 1}, 0.2f);
    const auto rampPaint = solidMaterial({0.85f, 0.55f, 0.1f, 1}, 0.4f);
    const auto obstaclePaint = solidMaterial({0.15f, 0.35f, 0.75f, 1}, 0.4f);

    addStaticBlock("Ground", nullptr, {0, -0.5f, 0}, {kTrackWidth, 1, kTrackLength}, Quaternion::identity(), asphalt);

    SceneObject& walls = SceneObject::create("Walls");
    const float hw = kTrackWidth * 0.5f, hl = kTrackLength * 0.5f;
    addStaticBlock("North", &walls, {0, 1, hl + 0.5f}, {kTrackWidth + 2, 2, 1}, Quaternion::identity(), concrete);
    addStaticBlock("South", &walls, {0, 1, -hl - 0.5f}, {kTrackWidth + 2, 2, 1}, Quaternion::identity(), concrete);
    addStaticBlock("East", &walls, {hw + 0.5f, 1, 0}, {1, 2, kTrackLength}, Quaternion::identity(), concrete);
    addStaticBlock("West", &walls, {-hw - 0.5f, 1, 0}, {1, 2, kTrackLength}, Quaternion::identity(), concrete);

    // Ramps well off the car's straight start line, so driving straight ahead is a clean test run.
    SceneObject& ramps = SceneObject::create("Ramps");
    addRamp("Gentle", ramps, {-30, 0, -40}, 10, 14, 8, rampPaint);
    addRamp("Steep", ramps, {30, 0, 20}, 8, 10, 15, rampPaint);
    addRamp("Kicker", ramps, {-25, 0, 110}, 6, 5, 20, rampPaint);

    SceneObject& obstacles = SceneObject::create("Obstacles");
    addStaticBlock("Crate1", &obstacles, {12, 0.75f, -60}, {1.5f, 1.5f, 1.5f}, Quaternion::identity(), obstaclePaint);
    addStaticBlock("Crate2", &obstacles, {-12, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, Quaternion::fromEuler(0, 30, 0), obstaclePaint);
    addStaticBlock("Barrier", &obstacles, {0, 0.5f, 150}, {14, 1, 1}, Quaternion::identity(), concrete);
    addStaticBlock("Pillar", &obstacles, {20, 2, 80}, {1, 4, 1}, Quaternion::identity(), concrete);
    SceneObject& ball = SceneObject::create("Boulder", &obstacles);
    ball.setStatic(true);
    ball.transform().setPosition({-40, 1.2f, 60});
    ball.addComponent<engine::MeshFilter>(engine::Mesh::sphere(1.2f));
    ball.addComponent<engine::MeshRenderer>(obstaclePaint);
    ball.addComponent<engine::SphereCollider>().radius = 1.2f;

    std::vector<engine::ObjectRef> cars;
    for (int i = 0; i < carCount; ++i) cars.push_back(engine::findTemplate(carTemplateName(i)));
    driving::CarSpawner& spawner = driving::addCarSpawner(kSpawnPosition, std::move(cars));
    driving::addPausePanel(spawner, kTuningScene);
    driving::addFollowCamera(kSpawnPosition + Vector3{0, 3, -8}, 800);
}

} // namespace content
