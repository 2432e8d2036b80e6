#include "content/driving/car_templates.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "content/body_kit_models.h"
#include "content/driving/car_assets.h"
#include "content/primitives.h"
#include "content/tuning_catalogue.h"
#include "driving/smart_car_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text3d.h"
#include "tuning/details_loader.h"
#include "tuning/performances_loader.h"
#include "tuning/tuning_loader.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kWheelRadius = 0.4f;
constexpr float kWheelWidth = 0.28f;
constexpr float kWheelDrop = 0.2f; // wheel mount below the body's origin

struct WheelMount {
    const char* name;
    Vector3 at;
};

void buildCar(SceneObject& root, const DrivingCarDef& def) {
    root.setTag("Player");
    const Vector3 b = def.bodySize;

    auto& body = root.addComponent<engine::RigidBody>();
    body.mass = def.mass;
    body.centerOfMass = {0, -0.3f, 0};
    body.angularDrag = 0.1f;
    body.collisionDetectionMode = engine::CollisionDetectionMode::Continuous;
    body.interpolation = engine::RigidBodyInterpolation::Interpolate; // drawn smoothly between 50 Hz steps
    auto& hull = root.addComponent<engine::BoxCollider>();
    hull.size = b;
    root.addComponent<engine::AudioSource>().volume = 0.6f;

    auto& controller = root.addComponent<driving::SmartCarController>();
    controller.maxMotorTorque = def.maxMotorTorque;
    controller.maxSteeringAngle = def.maxSteeringAngle;
    controller.EngineSound = engineLoopClip();

    // ---- Body ----
    const auto paint = solidMaterial(def.paint, 0.9f, 0.2f);
    const auto glass = solidMaterial({0.1f, 0.15f, 0.2f, 0.8f}, 0.95f);
    addBox("Body", root, {0, 0, 0}, b, paint);
    addBox("Cabin", root, {0, b.y * 0.5f + 0.25f, -0.2f}, {b.x * 0.85f, 0.5f, b.z * 0.45f}, glass);

    // ---- Body kit, the garage's parts in the garage's list order ----
    auto& kit = root.addComponent<tuning::TuningLoader>();
    kit.CarNumber = def.number;
    const BodyShape shape{{0, 0, 0}, b, {0, b.y * 0.5f + 0.25f, -0.2f}, {b.x * 0.85f, 0.5f, b.z * 0.45f}};
    const auto parts = addBodyKitParts(root, shape, def.kit, kitMaterials(paint));
    kit.FrontBumpers = parts[0];
    kit.RearBumpers = parts[1];
    kit.SideSkirts = parts[2];
    kit.Hoods = parts[3];
    kit.Roofs = parts[4];
    kit.spoilers = parts[5];

    // ---- Wheels: collider, then the visual as child 0 holding one object per wheel design ----
    const float x = b.x * 0.5f - 0.1f;
    const float z = b.z * 0.5f - 0.75f;
    const WheelMount mounts[4] = {{"WheelFL", {-x, -kWheelDrop, z}},
                                  {"WheelFR", {x, -kWheelDrop, z}},
                                  {"WheelRL", {-x, -kWheelDrop, -z}},
                                  {"WheelRR", {x, -kWheelDrop, -z}}};
    engine::WheelCollider* wheels[4] = {};
    std::vector<engine::ObjectRef>* designLists[4] = {&kit.WheelFL, &kit.WheelFR, &kit.WheelRL, &kit.WheelRR};
    for (int w = 0; w < 4; ++w) {
        SceneObject& mount = SceneObject::create(mounts[w].name, &root);
        mount.transform().setLocalPosition(mounts[w].at);
        auto& wheel = mount.addComponent<engine::WheelCollider>();
        wheel.radius = kWheelRadius;
        wheel.mass = 20;
        wheels[w] = &wheel;
        SceneObject& visual = SceneObject::create("Visual", &mount);
        *designLists[w] = addWheelDesigns(visual, kWheelRadius, kWheelWidth, mounts[w].at.x < 0 ? -1.0f : 1.0f,
                                          def.wheelDesigns);
    }
    controller.axleInfos.push_back({wheels[0], wheels[1], false, true});
    controller.axleInfos.push_back({wheels[2], wheels[3], true, false});

    // ---- Brake lamps and plate ----
    const auto lampGlass = solidMaterial({0.6f, 0.02f, 0.02f, 1}, 0.8f);
    lampGlass->setColor("_EmissionColor", {0.4f, 0, 0, 1});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& lamp =
            addBox(side < 0 ? "BrakeLampL" : "BrakeLampR", root, {side * (b.x * 0.5f - 0.25f), 0.1f, -b.z * 0.5f - 0.01f},
                {0.3f, 0.12f, 0.04f}, lampGlass);
        // The light sits on a child so the lamp's flat scale does not squash its range.
        SceneObject& glow = SceneObject::create("Light", &lamp);
        glow.transform().setLocalScale({1 / 0.3f, 1 / 0.12f, 1 / 0.04f});
        auto& light = glow.addComponent<engine::Light>();
        light.type = engine::LightType::Point;
        light.color = {1, 0.05f, 0.05f, 1};
        light.range = 3;
        light.intensity = 0;
        controller.BrakeLights.push_back(&light);
    }
    SceneObject& plate = SceneObject::create("Plate", &root);
    plate.transform().setLocalPosition({0, -0.05f, -b.z * 0.5f - 0.22f});
    auto& text = plate.addComponent<engine::Text3D>();
    text.text = def.plateText;
    text.color = Color::black();
    text.characterSize = 0.12f;
    kit.PlateText = &text;

    auto& performance = root.addComponent<tuning::PerformancesLoader>();
    performance.CarNumber = def.number;
    performance.controller = &controller;

    // The stance panel's ride height, by the car's name as the garage stores it.
    auto& stance = root.addComponent<tuning::DetailsLoader>();
    stance.CarName = def.name;
    for (engine::WheelCollider* w : wheels) stance.colliers.push_back(w);
}

} // namespace

std::string carTemplateName(int number) {
    return "Car" + std::to_string(number);
}

void registerCarTemplate(const DrivingCarDef& def) {
    engine::registerTemplate(carTemplateName(def.number), [def](SceneObject& root) { buildCar(root, def); });
}

DrivingCarDef drivingCarFor(int number, const CarEntry& entry) {
    DrivingCarDef def;
    def.number = number;
    def.name = entry.name;
    def.paint = entry.paint;
    // The torque stat is newton metres at the crank (240 to 470 in the shipped roster); the clamp
    // keeps an odd catalogue entry drivable.
    def.maxMotorTorque = std::clamp(entry.torque * 3.5f, 600.0f, 2000.0f);
    // Longer, heavier bodies for the faster cars: a visible difference between templates.
    const float size = std::clamp(entry.topSpeed / 230.0f, 0.85f, 1.15f);
    def.bodySize = {1.8f, 0.6f, 4.2f * size};
    def.mass = 1200 * size;
    return def;
}

void registerCarTemplates(const std::vector<CarEntry>& cars) {
    const std::vector<CarTuning> tuning = tuningCatalogue(cars);
    for (size_t i = 0; i < cars.size(); ++i) {
        DrivingCarDef def = drivingCarFor(static_cast<int>(i), cars[i]);
        // The garage's lists, so a fitted part index shows the same part on the road.
        def.kit = tuning[i].bodyStyles();
        def.wheelDesigns = tuning[i].wheelStyles();
        registerCarTemplate(def);
    }
}

} // namespace content
