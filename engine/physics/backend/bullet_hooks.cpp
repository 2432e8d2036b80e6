// Where the world meets the rest of the engine: the one World, its frame hooks, the entry points
// the physics components call from onEnable/onDisable, and the static Physics interface.
#include "engine/physics/backend/bullet_world.h"

#include <memory>

#include "engine/core/detail/frame.h"

namespace engine::physics {

bullet::World* bullet::g_world = nullptr;

namespace {

using bullet::g_world;

// Created on first use, so a program that never touches physics never builds a Bullet world.
bullet::World& world() {
    if (!g_world) {
        static std::unique_ptr<bullet::World> owner;
        owner = std::make_unique<bullet::World>();
        g_world = owner.get();
        installFrameHooks();
    }
    return *g_world;
}

} // namespace

// ---- Hooks and the component interface ----

void installFrameHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto& hooks = engine::detail::frameHooks();
    hooks.stepPhysics = [](float h) {
        if (g_world) g_world->step(h);
    };
    auto before = hooks.afterPhysics;
    hooks.afterPhysics = [before](float alpha) {
        if (before) before(alpha);
        if (g_world) g_world->afterPhysics(alpha);
    };
    auto previous = hooks.sceneChanged;
    hooks.sceneChanged = [previous] {
        if (previous) previous();
        if (g_world) g_world->sceneChanged();
    };
}

namespace detail {
void addBody(RigidBody& b) {
    world().addBody(b);
}
void removeBody(RigidBody& b) {
    if (g_world) g_world->removeBody(b);
}
void addCollider(Collider& c) {
    world().addCollider(c);
}
void removeCollider(Collider& c) {
    if (g_world) g_world->removeCollider(c);
}
void addWheel(WheelCollider& w) {
    world().addWheel(w);
}
void removeWheel(WheelCollider& w) {
    if (g_world) g_world->removeWheel(w);
}
} // namespace detail

} // namespace engine::physics

// ---- Physics ----

namespace engine {

std::optional<RaycastHit> Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                           bool hitTriggers) {
    return physics::world().raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}
Vector3 Physics::gravity() {
    return physics::world().gravity();
}
void Physics::setGravity(Vector3 g) {
    physics::world().setGravity(g);
}
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    physics::world().setLayerCollision(a, b, !ignore);
}
bool Physics::getIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !(physics::world().layerMask(a) & (1u << b));
}
uint32_t Physics::collisionMask(int layer) {
    return physics::world().layerMask(layer);
}
int Physics::objectCount() {
    return physics::world().objectCount();
}

} // namespace engine
