#include "content/driving/car_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/body_kit_models.h"
#include "content/driving/car_assets.h"
#include "content/driving/car_crash_parts.h"
#include "content/paint_dressing.h"
#include "content/primitives.h"
#include "content/tuning_catalogue.h"
#include "driving/smart_car_controller.h"
#include "driving/traction_control.h"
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
constexpr float kGravity = 9.81f;  // m/s^2

// Springs that carry the car's own weight: standing still, each corner sags 60 % of the way from its
// rest point to full compression whatever the car weighs (a fixed stiffness left the heaviest cars a
// couple of centimetres off the bump stops), with the damping ratio the default spring has.
engine::JointSpring springFor(float mass, float travel) {
    engine::JointSpring spring;
    const float cornerMass = mass / 4;
    const float sag = 0.6f * spring.targetPosition * travel;
    const float dampingRatio = spring.damper / (2 * std::sqrt(spring.spring * 300.0f)); // default: 300 kg a corner
    spring.spring = cornerMass * kGravity / sag;
    spring.damper = dampingRatio * 2 * std::sqrt(spring.spring * cornerMass);
    return spring;
}

struct WheelMount {
    const char* name;
    Vector3 at;
};

} // namespace

void buildCar(SceneObject& root, const DrivingCarDef& def) {
    root.setTag("Player");
    const Vector3 b = def.bodySize;

    auto& body = root.addComponent<engine::RigidBody>();
    body.mass = def.mass;
    body.centerOfMass = {0, -0.3f, 0};
    body.angularDrag = 0.1f;
    body.airDrag = def.airDrag;
    body.collisionDetectionMode = engine::CollisionDetectionMode::Continuous;
    body.interpolation = engine::RigidBodyInterpolation::Interpolate; // drawn smoothly between 50 Hz steps
    auto& hull = root.addComponent<engine::BoxCollider>();
    hull.size = b;
    root.addComponent<engine::AudioSource>().volume = 0.6f;

    auto& controller = root.addComponent<driving::SmartCarController>();
    controller.maxMotorTorque = def.maxMotorTorque;
    controller.maxSteeringAngle = def.maxSteeringAngle;
    controller.EngineSound = engineLoopClip();
    root.addComponent<driving::TractionControl>(); // the player's option onto the wheels below

    // ---- Body ----
    const auto paint = solidMaterial(def.paint, 0.9f, 0.2f);
    const auto glass = solidMaterial({0.1f, 0.15f, 0.2f, 0.8f}, 0.95f);
    SceneObject& bodyPanel = addDividedBox("Body", root, {0, 0, 0}, b, paint);
    SceneObject& cabinPanel =
        addDividedBox("Cabin", root, {0, b.y * 0.5f + 0.25f, -0.2f}, {b.x * 0.85f, 0.5f, b.z * 0.45f}, glass);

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

    // ---- Crash: the body and every kit part dent, the sensor plays the crash ----
    std::vector<SceneObject*> panels{&bodyPanel, &cabinPanel};
    for (const auto* list :
         {&kit.FrontBumpers, &kit.RearBumpers, &kit.SideSkirts, &kit.Hoods, &kit.Roofs, &kit.spoilers})
        for (const engine::ObjectRef& part : *list) panels.push_back(part.get());
    addCrashParts(root, b, b.y * 0.5f + 0.5f, panels);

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
        wheel.forwardFriction.stiffness = def.tyreGrip;
        wheel.sidewaysFriction.stiffness = def.tyreGrip;
        wheel.drive.fullTorqueSpeed = def.fullTorqueSpeed;
        wheel.drive.maxForwardSpeed = def.maxForwardSpeed;
        wheel.drive.maxReverseSpeed = def.maxReverseSpeed;
        wheel.suspensionSpring = springFor(def.mass, wheel.suspensionDistance);
        wheels[w] = &wheel;
        SceneObject& visual = SceneObject::create("Visual", &mount);
        *designLists[w] = addWheelDesigns(visual, kWheelRadius, kWheelWidth, mounts[w].at.x < 0 ? -1.0f : 1.0f,
                                          def.wheelDesigns);
    }
    // All four wheels drive: the motor torque is also the only brake, and a car braked by its rear
    // wheels alone would need twice the distance.
    controller.axleInfos.push_back({wheels[0], wheels[1], true, true});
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

    dressDrivingCar(root, def.number); // the paint shop's materials, neon and plate
}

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
    // Longer bodies for the faster cars: a visible difference between templates.
    const float size = std::clamp(entry.topSpeed / 230.0f, 0.85f, 1.15f);
    def.bodySize = {1.8f, 0.6f, 4.2f * size};
    // The bigger engines weigh more: 1270 kg at 180 hp, 1840 kg at 560 hp. The clamps keep an odd
    // catalogue entry drivable.
    def.mass = std::clamp(1000 + 1.5f * entry.horsePower, 900.0f, 2500.0f);
    // Full reverse input brakes by the wheel torque alone: 1 g of it, about 40 m from 100 km/h with
    // the air's help (the rear tyres, unloaded as the car pitches, give a little less). The same
    // torque launches the car, and the fitted stages add to it.
    def.maxMotorTorque = kGravity * def.mass * kWheelRadius / 4;
    // Power at the wheels: what the catalogue's top speed takes against the air and the tyres.
    const float top = std::clamp(entry.topSpeed, 80.0f, 400.0f) / 3.6f;
    const float rolling = engine::WheelCollider{}.rollingResistance * def.mass * kGravity;
    const float power = def.airDrag * top * top * top + rolling * top;
    // Below this speed the torque is the limit, above it the power: a stage that adds torque adds
    // power in proportion, as a bigger engine on the same gearing would.
    def.fullTorqueSpeed = power / (4 * def.maxMotorTorque / kWheelRadius);
    // Room above the catalogue's top speed for the stages to raise it.
    def.maxForwardSpeed = 1.3f * top;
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
