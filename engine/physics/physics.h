// engine/physics/physics.h — ray casts, contacts and world settings. Main thread only.
//
// The physics world steps once per fixed step of the frame (engine/core/detail/frame.h):
//
// stepPhysics(h)
//   | build             Bullet objects for bodies and colliders enabled since the last step
//   | read              moved Transforms, changed fields, velocities and forces of game code
//   | wheels            suspension casts and tyre forces (wheel_solver.cpp)
//   | simulate          one Bullet step of h seconds; fast Continuous bodies swept back to what they hit
//   | write             poses into Transforms, velocities into RigidBody fields, wheel spin
//   | report            onTriggerEnter / onTriggerExit / onCollisionEnter on both objects
//
// The world hooks itself into the frame when the first physics component is enabled (or when the
// application calls physics::installFrameHooks() at start-up); the hook is installed once and
// chains any sceneChanged hook installed before it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr int kIgnoreRaycastLayer = 2; // objects on this layer are skipped by the default mask
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<RigidBody> rigidbody; // empty for static colliders
    int triangleIndex = -1;   // mesh colliders: the triangle hit; -1 for other shapes
    Vector3 barycentric;      // mesh colliders: weights of the triangle's vertices
    Vector2 textureCoord;     // mesh colliders with uv: interpolated at the hit point
};

struct ContactPoint {
    Vector3 point;        // world, between the two surfaces
    Vector3 normal;       // world, pointing from the other object into this one
    float separation = 0; // metres, negative when overlapping
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// Handed to onCollisionEnter of each object's components, seen from that object.
struct Collision {
    Ref<Collider> collider;   // the other object's collider
    Ref<RigidBody> rigidbody; // the other's body; empty when static
    Ref<SceneObject> object;  // the other collider's object
    Vector3 relativeVelocity; // the other's velocity minus this one's, just before they met
    Vector3 impulse;          // total impulse of the step's first contact on this object, N s
    std::vector<ContactPoint> contacts;
};

class Physics {
public:
    // Closest hit along the ray within maxDistance metres on the layers of `layerMask`;
    // triggers are skipped unless `hitTriggers`. A zero direction hits nothing.
    static std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance = 1e30f,
                                             uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = false);

    static Vector3 gravity(); // (0, -9.81, 0) unless set
    static void setGravity(Vector3 g);

    // Layer collision matrix: by default every layer collides with every layer.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    // Layers that objects on `layer` collide with.
    static uint32_t collisionMask(int layer);

    // Number of bodies and static collision objects in the world (diagnostics and tests).
    static int objectCount();
};

namespace physics {
// Installs the world's step and scene-change hooks into the frame; safe to call again.
void installFrameHooks();
} // namespace physics

} // namespace engine
