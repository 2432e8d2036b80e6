// engine/physics/physics_mesh.h — triangle geometry a MeshCollider is built from.
//
// The collider copies what it needs when its shape is built, so one PhysicsMesh may be shared by
// many colliders (hold it by shared_ptr) and edited between rebuilds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PhysicsMesh {
    std::vector<Vector3> vertices;   // object space, metres
    std::vector<uint32_t> triangles; // three vertex indices per triangle, clockwise seen from the front
    std::vector<Vector2> uv;         // per vertex; empty when the mesh has no texture coordinates

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // False when an index is out of range or the index count is not a multiple of three.
    bool isValid() const;
};

struct MeshRayHit {
    float distance = 0;
    int triangle = -1;
    Vector3 barycentric; // weights of the triangle's three vertices
};

// Closest triangle the ray meets, both faces, in the mesh's own space. Any thread.
std::optional<MeshRayHit> raycastMesh(const PhysicsMesh& mesh, Vector3 origin, Vector3 direction, float maxDistance);

// The texture coordinate at `barycentric` inside `triangle`; zero when the mesh has no uv.
Vector2 interpolateUv(const PhysicsMesh& mesh, int triangle, Vector3 barycentric);

// Barycentric weights of `point` (on or near the triangle's plane) in triangle (a, b, c).
Vector3 barycentricOf(Vector3 point, Vector3 a, Vector3 b, Vector3 c);

// Volume enclosed by a closed mesh (absolute; open meshes give a rough figure).
float meshVolume(const PhysicsMesh& mesh, Vector3 scale);

} // namespace engine
