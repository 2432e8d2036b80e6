// driving/car_damage.h — dents in the car's body meshes where it hits something, and their repair.
//
// Sits on the car's root object: its collisions arrive there, and its position counts as the car's
// centre. At start every listed mesh filter gets a mesh of its own (so denting one car never
// changes another built from the same model) and its vertices are copied, so R (or Repair()) can
// put the body back at once. Damage lives in memory only and adds up until repaired.
//
// Collision: from the first contact only, strength = |v| x dot(n, d), where v is the relative
//   velocity with its vertical part scaled by YforceDamp, n the contact normal (into the car) and d
//   the unit vector from the contact to the car's centre; force = strength / maxCollisionStrength
//   clamped to 0..1. A head-on hit at maxCollisionStrength m/s is force 1, a glancing one 0.
// Dent (OnMeshForce): every vertex strictly within demolutionRange of the point moves by
//   maxMoveDelta x force x (1 - squared distance / squared range): three quarters of the full amount
//   at half the range. Its direction is the blend (impactDirManipulator, 0..1) from "away from the
//   impact point" to "horizontally towards the car's centre". Normals are left alone.
//
// Mesh data are taken to be modelled at the car's scale, unrotated against the car: a vertex is
// scaled by this component's local scale and placed by its filter's world position and rotation,
// and the offset is brought back by this component's rotation alone.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace driving {

// The start vertices of one mesh, in that mesh's own coordinates.
struct permaVertsColl {
    ENGINE_RECORD(permaVertsColl)
    ENGINE_FIELD(std::vector<engine::Vector3>, permaVerts);
};

class CarDamage final : public engine::Component {
    ENGINE_COMPONENT(CarDamage)

    ENGINE_FIELD(float, maxMoveDelta) = 1.0f;          // world units a vertex moves at the impact point, force 1
    ENGINE_FIELD(float, maxCollisionStrength) = 50.0f; // m/s of strength that counts as force 1, > 0
    ENGINE_FIELD(float, YforceDamp) = 0.1f;            // factor on the vertical part of the impact velocity
    ENGINE_FIELD(float, demolutionRange) = 0.5f;       // world units around the impact point that move
    ENGINE_FIELD(float, impactDirManipulator) = 0;     // 0 away from the impact, 1 towards the centre
    ENGINE_FIELD(std::vector<engine::Ref<engine::MeshFilter>>, MeshList);    // empty: every active one here and below
    ENGINE_FIELD(std::vector<engine::Ref<engine::MeshFilter>>, meshfilters); // the working list, chosen at start
    ENGINE_FIELD(float, sqrDemRange) = 0;                                    // demolutionRange squared, at start
    ENGINE_FIELD(std::vector<permaVertsColl>, originalMeshData);             // per meshfilters entry, same order

    // Dents every listed mesh around the world point `originPos`; force is clamped to 0..1. Each mesh
    // is written back (and its bounds recomputed) even when no vertex lies in range.
    void OnMeshForce(engine::Vector3 originPos, float force);
    // x, y, z the world point, w the force: a dent delivered as one value.
    void OnMeshForce(engine::Vector4 originPosAndForce);
    // Every mesh back to its start vertices and normals, bounds recomputed.
    void Repair();

    void onStart() override;
    void onFrame() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void operations(engine::OperationVisitor& o) override;

    // The force a collision gives, 0..1 (see the top of this file).
    float collisionForce(const engine::Collision& collision);

private:
    std::vector<std::vector<engine::Vector3>> m_startNormals; // per meshfilters entry
    bool m_warnedStrength = false;
    bool m_warnedForce = false;
};

} // namespace driving
