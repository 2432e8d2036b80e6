// A fresh engine per test (the shared EngineTest), a flat ground and a small test car built from the physics
// components.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "tests/support/engine_fixture.h"

namespace physicstest {

using namespace engine;

inline void expectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct TestCar {
    SceneObject* root = nullptr;
    RigidBody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{}; // front left, front right, rear left, rear right
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    static void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A 200 x 200 m slab whose top is at y = 0.
    static SceneObject& ground(std::string name = "Ground") {
        SceneObject& g = SceneObject::create(std::move(name));
        g.transform().setPosition({0, -0.5f, 0});
        auto& box = g.addComponent<BoxCollider>();
        box.size = {200, 1, 200};
        return g;
    }

    // 1200 kg box on four default wheels, its wheels' lowest points at y = `wheelBottom` when the
    // suspension hangs fully extended.
    static TestCar car(Vector3 position = {0, 0, 0}, float wheelBottom = 0.0f) {
        TestCar c;
        c.root = &SceneObject::create("Car");
        c.root->setTag("Player");
        // Wheel tops sit 0.2 below the body's origin; bottoms hang 0.2 + 0.3 + 0.5 below it.
        c.root->transform().setPosition({position.x, wheelBottom + 1.0f, position.z});
        auto& box = c.root->addComponent<BoxCollider>();
        box.size = {1.8f, 0.6f, 4.0f};
        c.body = &c.root->addComponent<RigidBody>();
        c.body->mass = 1200;
        c.body->centerOfMass = {0, -0.3f, 0};
        const std::array<Vector3, 4> at = {Vector3{-0.8f, -0.2f, 1.4f}, Vector3{0.8f, -0.2f, 1.4f},
                                           Vector3{-0.8f, -0.2f, -1.4f}, Vector3{0.8f, -0.2f, -1.4f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = SceneObject::create(names[i], c.root);
            w.transform().setLocalPosition(at[i]);
            c.wheels[i] = &w.addComponent<WheelCollider>();
            SceneObject::create(std::string(names[i]) + "Visual", &w);
        }
        return c;
    }
};

// Records what the physics world reports to the object it sits on.
class ContactProbe : public Component {
    ENGINE_COMPONENT(ContactProbe)
    std::vector<std::string> enters, exits;
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& other) override { enters.push_back(other.object().name()); }
    void onTriggerExit(Collider& other) override { exits.push_back(other.object().name()); }
    void onCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

} // namespace physicstest
