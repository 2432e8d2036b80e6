// Microseconds per physics step of 0.02 s, one car circling on a flat track with four walls.
//
//   EngineCarStep     our world's whole step: reading components and Transforms, four wheel
//                     casts and the tyre model, the Bullet step, writing poses, contact reports
//   EngineCarFrame    the same inside runFrame(0.02): plus the frame's component callbacks
//   EngineCarFrame60  per 1/60 s frame (0..2 steps), the car's interpolation off (0) and on (1):
//                     the drawn-pose blend after the steps and the restore before the next
//   BareBulletVehicle Bullet alone: the same shapes and masses, the car as a btRaycastVehicle
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kTorque = 300; // N m on each rear wheel
constexpr float kSteer = 12;   // degrees, front wheels: a circle of about 13 m radius
constexpr float kMass = 1200;
constexpr float kCruise = 30 / 3.6f; // m/s: both drivers hold this speed, on the circle, clear of the walls
const Vector3 kBodySize{1.8f, 0.6f, 4.0f};
const std::array<Vector3, 4> kWheelAt = {Vector3{-0.8f, -0.2f, 1.4f}, Vector3{0.8f, -0.2f, 1.4f},
                                         Vector3{-0.8f, -0.2f, -1.4f}, Vector3{0.8f, -0.2f, -1.4f}};

struct Box {
    Vector3 position, size;
};
// The ground slab (top at y = 0) and four walls round a 100 x 100 m yard.
const std::array<Box, 5> kTrack = {Box{{0, -0.5f, 0}, {200, 1, 200}}, Box{{0, 1, 50}, {100, 2, 1}},
                                   Box{{0, 1, -50}, {100, 2, 1}}, Box{{50, 1, 0}, {1, 2, 100}},
                                   Box{{-50, 1, 0}, {1, 2, 100}}};

// The driver: full torque below cruising speed, none above.
struct EngineDriver {
    RigidBody* body;
    std::vector<WheelCollider*> driven;
    void operator()() const {
        const float torque = length(body->velocity) < kCruise ? kTorque : 0.0f;
        for (WheelCollider* w : driven) w->motorTorque = torque;
    }
};

EngineDriver engineDriver() {
    SceneObject* car = findObject("Car");
    EngineDriver d{car->getComponent<RigidBody>(), {}};
    for (WheelCollider* w : car->getComponentsInChildren<WheelCollider>())
        if (w->steerAngle == 0) d.driven.push_back(w);
    return d;
}

void buildEngineTrack(RigidBodyInterpolation interpolation = RigidBodyInterpolation::None) {
    detail::resetEngine();
    for (const Box& b : kTrack) {
        SceneObject& o = SceneObject::create("Wall");
        o.setStatic(true);
        o.transform().setPosition(b.position);
        o.addComponent<BoxCollider>().size = b.size;
    }
    SceneObject& car = SceneObject::create("Car");
    car.transform().setPosition({0, 0.8f, 0});
    car.addComponent<BoxCollider>().size = kBodySize;
    auto& body = car.addComponent<RigidBody>();
    body.mass = kMass;
    body.centerOfMass = {0, -0.3f, 0};
    body.interpolation = interpolation;
    for (int i = 0; i < 4; ++i) {
        SceneObject& w = SceneObject::create("Wheel", &car);
        w.transform().setLocalPosition(kWheelAt[i]);
        auto& wheel = w.addComponent<WheelCollider>();
        if (i >= 2)
            wheel.motorTorque = kTorque;
        else
            wheel.steerAngle = kSteer;
        SceneObject::create("Visual", &w);
    }
    // Settle and get under way, so the timed steps are steady driving.
    const EngineDriver drive = engineDriver();
    for (int i = 0; i < 500; ++i) {
        drive();
        detail::runFrame(kStep);
    }
}

void EngineCarStep(benchmark::State& state) {
    buildEngineTrack();
    const EngineDriver drive = engineDriver();
    auto& step = detail::frameHooks().stepPhysics;
    for (auto _ : state) {
        drive();
        step(kStep);
    }
    state.counters["speed_kmh"] = length(drive.body->velocity) * 3.6f;
    state.counters["x"] = drive.body->transform().position().x;
    detail::resetEngine();
}
BENCHMARK(EngineCarStep)->Unit(benchmark::kMicrosecond);

void EngineCarFrame(benchmark::State& state) {
    buildEngineTrack();
    const EngineDriver drive = engineDriver();
    for (auto _ : state) {
        drive();
        detail::runFrame(kStep);
    }
    detail::resetEngine();
}
BENCHMARK(EngineCarFrame)->Unit(benchmark::kMicrosecond);

void EngineCarFrame60(benchmark::State& state) {
    buildEngineTrack(state.range(0) ? RigidBodyInterpolation::Interpolate : RigidBodyInterpolation::None);
    const EngineDriver drive = engineDriver();
    for (auto _ : state) {
        drive();
        detail::runFrame(1.0f / 60.0f);
    }
    detail::resetEngine();
}
BENCHMARK(EngineCarFrame60)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Bullet alone ----

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& b : kTrack) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform.setOrigin(btVector3(b.position.x, b.position.y, b.position.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        // The body box in a compound, shifted so the centre of mass sits 0.3 m below the box centre.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(kBodySize.x, kBodySize.y, kBodySize.z) * 0.5f));
        btCollisionShape* box = shapes.back().get();
        auto compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), box);
        btVector3 inertia;
        compound->calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform.setOrigin(btVector3(0, 0.5f, 0));
        shapes.push_back(std::move(compound));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        chassis = bodies.back().get();
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis);

        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35000.0f / kMass; // Bullet's springs are per kilogram of chassis
        tuning.m_suspensionCompression = 4500.0f / kMass;
        tuning.m_suspensionDamping = 4500.0f / kMass;
        tuning.m_maxSuspensionTravelCm = 30;
        tuning.m_frictionSlip = 1.0f;
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (int i = 0; i < 4; ++i) {
            const Vector3 at = kWheelAt[i] + Vector3{0, 0.3f, 0}; // relative to the centre of mass
            vehicle->addWheel(btVector3(at.x, at.y, at.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.5f, tuning,
                              i < 2);
        }
        for (int i = 0; i < 4; ++i) {
            if (i >= 2)
                vehicle->applyEngineForce(kTorque / 0.5f, i);
            else
                vehicle->setSteeringValue(kSteer * kDeg2Rad, i);
        }
        for (int i = 0; i < 500; ++i) step();
    }
    void step() {
        const float force = vehicle->getCurrentSpeedKmHour() / 3.6f < kCruise ? kTorque / 0.5f : 0.0f;
        vehicle->applyEngineForce(force, 2);
        vehicle->applyEngineForce(force, 3);
        world.stepSimulation(kStep, 0, kStep);
    }
    ~BareWorld() {
        world.removeAction(vehicle.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

void BareBulletVehicle(benchmark::State& state) {
    BareWorld w;
    for (auto _ : state) w.step();
    state.counters["speed_kmh"] = w.vehicle->getCurrentSpeedKmHour();
    state.counters["x"] = w.chassis->getCenterOfMassPosition().x();
}
BENCHMARK(BareBulletVehicle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
