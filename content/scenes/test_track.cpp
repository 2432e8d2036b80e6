/*
 * Builds the driving scene from code: light, ground, walls, ramps and obstacles first, then the
 * car spawner with its pause panel and camera, and last the dashboard with the two zones that
 * report to it. Each zone helper makes its visible parts, asks the dashboard for a message panel
 * and hands that panel to the trigger zone. Heights are measured from the top of the ground at y =
 * 0, and blocks are placed by their centres, so something standing on the ground has y equal to
 * half its height.
 */
#include "content/scenes/test_track.h"

#include <memory>
#include <string>
#include <vector>

#include "content/driving/car_templates.h"
#include "content/primitives.h"
#include "content/scenes/tuning_scene.h"
#include "driving/billboards.h"
#include "driving/driving_scene_parts.h"
#include "driving/rotate_bar.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"

namespace content {

using engine::Color;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kTrackWidth = 120;
constexpr float kTrackLength = 400;
// 30 m inside the south edge, which lies at z = -200.
constexpr Vector3 kSpawnPosition{0, 1.0f, -170}; // wheels just touch the ground when hanging free

// A label in the world over a zone, turned to the camera wherever it looks from.
void addSign(std::string name, Vector3 at, std::string text, Color color) {
    SceneObject& sign = SceneObject::create(std::move(name));
    sign.transform().setPosition(at);
    auto& label = sign.addComponent<engine::Text3D>();
    label.text = std::move(text);
    label.color = color;
    label.characterSize = 0.9f;
    sign.addComponent<driving::BilboardRender>();
}

// A flat painted pad on the ground that marks a zone; no collider, the wheels roll over it.
void addPad(std::string name, Vector3 centre, Vector3 size, Color color) {
    SceneObject& pad = SceneObject::create(std::move(name));
    pad.setStatic(true);
    // Only x and z of the centre and size are used, so a zone's full volume can be passed in. The
    // slab is 0.02 thick and centred at 0.01, which puts its underside on the ground and its top
    // just above, clear of the ground's own surface.
    pad.transform().setPosition({centre.x, 0.01f, centre.z});
    pad.transform().setLocalScale({size.x, 0.02f, size.z});
    pad.addComponent<engine::MeshFilter>(unitCube());
    pad.addComponent<engine::MeshRenderer>(solidMaterial(color, 0.3f));
}

void addRepairBay(driving::UIdashboard& hud) {
    // One centre and size serve both pad and zone. Half the height of 3 is 1.5, so the volume
    // starts at the ground; in x it runs from 10 to 18, which leaves the spawn point at x = 0
    // outside.
    constexpr Vector3 kBay{14, 1.5f, -158};
    constexpr Vector3 kBaySize{8, 3, 8};
    constexpr Color kBayColour{0.1f, 0.55f, 0.3f, 1};
    addPad("RepairBayPad", kBay, kBaySize, kBayColour);
    addSign("RepairBaySign", kBay + Vector3{0, 2.5f, 0}, "REPAIR BAY", {0.6f, 1, 0.7f, 1});
    SceneObject& panel = driving::addZonePanel(hud, "RepairBayPanel", "Repair bay: press R to fix the dents");
    driving::addPlayerZone("RepairBay", kBay, kBaySize, panel);
}

// A goal open towards the start, a ball in front of it, and the zone inside its net.
void addGoal(driving::UIdashboard& hud, const std::shared_ptr<engine::Material>& frame) {
    constexpr float kGoalX = -16, kMouthZ = -96, kDepth = 3.5f, kWidth = 9, kHeight = 2.6f;
    SceneObject& goal = SceneObject::create("Goal");
    const float half = kWidth * 0.5f;
    // Posts are 0.3 wide, so shifting them out by 0.15 puts their inner faces exactly kWidth
    // apart: centres at x = -20.65 and -11.35 leave an opening from -20.5 to -11.5.
    for (float side : {-1.0f, 1.0f})
        addStaticBlock(side < 0 ? "PostLeft" : "PostRight", &goal,
                       {kGoalX + side * (half + 0.15f), kHeight * 0.5f, kMouthZ}, {0.3f, kHeight, 0.3f},
                       Quaternion::identity(), frame);
    // The bar's underside meets the post tops at 2.6, and the extra 0.6 of width covers both
    // posts.
    addStaticBlock("Crossbar", &goal, {kGoalX, kHeight + 0.15f, kMouthZ}, {kWidth + 0.6f, 0.3f, 0.3f},
                   Quaternion::identity(), frame);
    // The back of the goal lies at z = -92.5, farther from the start than the mouth at -96, so the
    // open side faces arriving cars.
    addStaticBlock("Net", &goal, {kGoalX, kHeight * 0.5f, kMouthZ + kDepth}, {kWidth + 0.6f, kHeight, 0.2f},
                   Quaternion::identity(), solidMaterial({0.9f, 0.9f, 0.92f, 1}, 0.2f));
    // Centred half the depth behind the mouth, so each side reaches from the posts to the net.
    for (float side : {-1.0f, 1.0f})
        addStaticBlock(side < 0 ? "SideLeft" : "SideRight", &goal,
                       {kGoalX + side * (half + 0.15f), kHeight * 0.5f, kMouthZ + kDepth * 0.5f},
                       {0.2f, kHeight, kDepth}, Quaternion::identity(), solidMaterial({0.9f, 0.9f, 0.92f, 1}, 0.2f));

    // Spins over the goal so it is found from across the track.
    SceneObject& marker = addBox("Marker", goal, {kGoalX, kHeight + 1.6f, kMouthZ}, {0.8f, 0.8f, 0.1f},
                                 solidMaterial({0.95f, 0.6f, 0.1f, 1}, 0.6f));
    // A 45 degree roll stands the square plate on one corner, as a diamond.
    marker.transform().setLocalRotation(Quaternion::fromEuler(0, 0, 45));
    marker.addComponent<driving::RotateBar>().speed = 90;
    addSign("GoalSign", {kGoalX, kHeight + 3, kMouthZ}, "GOAL", {1, 0.8f, 0.4f, 1});

    SceneObject& ball = SceneObject::create("Ball");
    ball.setTag(std::string(driving::kJatuhTag));
    // The height equals the radius, so the ball starts resting on the ground. It waits at z =
    // -126, between the spawn point and the goal mouth.
    ball.transform().setPosition({kGoalX, 0.9f, kMouthZ - 30});
    ball.addComponent<engine::MeshFilter>(engine::Mesh::sphere(0.9f));
    ball.addComponent<engine::MeshRenderer>(solidMaterial({0.95f, 0.95f, 0.95f, 1}, 0.7f));
    auto& body = ball.addComponent<engine::RigidBody>();
    body.mass = 30;
    body.drag = 0.3f;
    body.angularDrag = 0.6f;
    auto& shape = ball.addComponent<engine::SphereCollider>();
    // Must match the radius of the sphere mesh above, or the ball would appear to float or sink.
    shape.radius = 0.9f;
    shape.material.bounciness = 0.4f;

    SceneObject& panel = driving::addZonePanel(hud, "GoalPanel", "Goal! The ball is in the net");
    // Taking 0.2 off the depth trims 0.1 at each end: the zone runs from z = -95.9, just inside
    // the mouth, to -92.6, the front face of the net.
    driving::addJatuhZone("GoalZone", {kGoalX, kHeight * 0.5f, kMouthZ + kDepth * 0.5f},
                          {kWidth, kHeight, kDepth - 0.2f}, panel);
}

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

    // Centred half its thickness down, so the top surface is y = 0.
    addStaticBlock("Ground", nullptr, {0, -0.5f, 0}, {kTrackWidth, 1, kTrackLength}, Quaternion::identity(), asphalt);

    SceneObject& walls = SceneObject::create("Walls");
    const float hw = kTrackWidth * 0.5f, hl = kTrackLength * 0.5f;
    // The half-metre shift puts each wall's inner face on the slab's edge. North and South are 2
    // longer than the track is wide, which closes the corners beside the 1 m thick East and West
    // walls.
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
    // Lies across x = 0, the spawn point's own line, 320 m up the track.
    addStaticBlock("Barrier", &obstacles, {0, 0.5f, 150}, {14, 1, 1}, Quaternion::identity(), concrete);
    addStaticBlock("Pillar", &obstacles, {20, 2, 80}, {1, 4, 1}, Quaternion::identity(), concrete);
    SceneObject& ball = SceneObject::create("Boulder", &obstacles);
    // Has a collider but no rigid body, unlike the goal's ball: this one is a fixed obstacle.
    ball.setStatic(true);
    ball.transform().setPosition({-40, 1.2f, 60});
    ball.addComponent<engine::MeshFilter>(engine::Mesh::sphere(1.2f));
    ball.addComponent<engine::MeshRenderer>(obstaclePaint);
    ball.addComponent<engine::SphereCollider>().radius = 1.2f;

    std::vector<engine::ObjectRef> cars;
    // Position i holds car i's template. findTemplate can return null, and that result is pushed
    // too, so later cars keep their numbers. The templates must be registered before this scene is
    // built.
    for (int i = 0; i < carCount; ++i) cars.push_back(engine::findTemplate(carTemplateName(i)));
    driving::CarSpawner& spawner = driving::addCarSpawner(kSpawnPosition, std::move(cars));
    driving::addPausePanel(spawner, kTuningScene);
    driving::addChaseCamera(kSpawnPosition, 800);

    // Comes before the bay and the goal, since both add their message panels to it.
    driving::UIdashboard& hud = driving::addDashboard();
    addRepairBay(hud);
    addGoal(hud, concrete);
}

} // namespace content
