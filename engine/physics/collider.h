// engine/physics/collider.h — the shapes objects collide with.
//
// A collider on an object with a RigidBody, or on a descendant whose nearest body is that one,
// moves with the body; any other collider is static and follows its Transform when game code
// moves it (objects marked static are read once). Triggers never push: they report
// onTriggerEnter/onTriggerExit instead of contacts. A component's enabled flag switches the
// collider on and off; a disabled or destroyed collider reports no exit.
//
//   auto& box = ground.addComponent<BoxCollider>();
//   box.size = {200, 1, 200};
//   box.material.dynamicFriction = 0.9f;
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_mesh.h"

namespace engine {

class RigidBody;

enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

// How two touching surfaces slide and bounce. Of two combine modes the later in the list wins
// (Average < Minimum < Multiply < Maximum).
struct PhysicMaterial {
    ENGINE_RECORD(PhysicMaterial)
    ENGINE_FIELD(float, dynamicFriction) = 0.6f; // 0..  friction while sliding
    // 0..  kept with the material; the solver has one coefficient, dynamicFriction
    ENGINE_FIELD(float, staticFriction) = 0.6f;
    ENGINE_FIELD(float, bounciness) = 0.0f; // 0..1 restitution
    ENGINE_FIELD(MaterialCombine, frictionCombine) = MaterialCombine::Average;
    ENGINE_FIELD(MaterialCombine, bounceCombine) = MaterialCombine::Average;
};

float combineMaterial(float a, MaterialCombine modeA, float b, MaterialCombine modeB);

class Collider : public Component {
    ENGINE_FIELD(public : bool, isTrigger) = false;
    ENGINE_FIELD(float, contactOffset) = 0.01f; // metres: shapes this close count as touching (and get contacts)
    ENGINE_FIELD(PhysicMaterial, material);

    // The body this collider moves with: its own object's or the nearest ancestor's; nullptr when static.
    RigidBody* attachedRigidbody() const;
    // Volume at the object's current scale, cubic metres (mass from density).
    virtual float volume() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;
    Collider(const Collider& other) = default;
};

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
    ENGINE_FIELD(Vector3, center);           // object space
    ENGINE_FIELD(Vector3, size) = {1, 1, 1}; // full edge lengths, object space (scaled by the Transform)

    float volume() const override;
};

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
    ENGINE_FIELD(Vector3, center);
    ENGINE_FIELD(float, radius) = 0.5f; // scaled by the largest axis of the object's scale

    float volume() const override;
};

class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
    enum Axis { X = 0, Y = 1, Z = 2 };
    ENGINE_FIELD(Vector3, center);
    ENGINE_FIELD(int, direction) = Y;   // axis of the capsule's length: 0 x, 1 y, 2 z
    ENGINE_FIELD(float, height) = 2.0f; // end to end, caps included (at least 2 x radius)
    ENGINE_FIELD(float, radius) = 0.5f;

    float volume() const override;
};

// Triangles from `sharedMesh`. A concave (convex = false) mesh is for static scenery; under a
// RigidBody it is simulated as its convex hull (logged once). Ray hits report the triangle and its
// texture coordinate either way. Editing the mesh takes effect after setMeshChanged().
class MeshCollider final : public Collider {
    ENGINE_COMPONENT(MeshCollider)
    ENGINE_FIELD(std::shared_ptr<const PhysicsMesh>, sharedMesh);
    ENGINE_FIELD(bool, convex) = false;

    // Rebuild the shape from the mesh at the next physics step.
    void setMeshChanged() { ++m_meshVersion; }
    uint32_t meshVersion() const { return m_meshVersion; }

    float volume() const override;

private:
    uint32_t m_meshVersion = 0;
};

} // namespace engine
