#include "content/driving/car_crash_parts.h"

#include "content/driving/car_assets.h"
#include "driving/car_damage.h"
#include "driving/crash_sound.h"
#include "driving/driving_layers.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::Vector3;

namespace {

// How the body gives: pushed mostly towards the car's centre (a box car's faces would otherwise
// only slide sideways away from the hit), a little wider and softer than the defaults so a dent
// reads on a 2 m wide body.
constexpr float kDentDirection = 0.7f;
constexpr float kDentRange = 0.6f;
constexpr float kDentDepth = 0.8f;

constexpr float kSensorClearance = 0.18f; // metres above the body's underside
constexpr float kSensorSide = 0.12f;      // beyond the body's sides: the widest side skirt
constexpr float kSensorEnds = 0.32f;      // beyond its ends: the longest bumper

} // namespace

void addCrashParts(engine::SceneObject& car, Vector3 bodySize, float roofHeight,
                   const std::vector<engine::SceneObject*>& panels) {
    auto& damage = car.addComponent<driving::CarDamage>();
    damage.impactDirManipulator = kDentDirection;
    damage.demolutionRange = kDentRange;
    damage.maxMoveDelta = kDentDepth;
    for (engine::SceneObject* panel : panels)
        if (auto* filter = panel ? panel->getComponent<engine::MeshFilter>() : nullptr)
            damage.MeshList.push_back(filter);

    engine::SceneObject& sensor = engine::SceneObject::create("CrashSensor", &car);
    sensor.setLayer(driving::kCrashSensorLayer);
    const float bottom = -bodySize.y * 0.5f + kSensorClearance;
    const float top = roofHeight + 0.05f;
    auto& trigger = sensor.addComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.center = {0, (bottom + top) * 0.5f, 0};
    trigger.size = {bodySize.x + 2 * kSensorSide, top - bottom, bodySize.z + 2 * kSensorEnds};
    // Its own source: a crash must not cut off the engine loop on the car's root.
    sensor.addComponent<engine::AudioSource>();
    auto& crash = sensor.addComponent<driving::CrashSound>();
    crash.crashs = crashClips();
}

} // namespace content
