/*
 * Answers geometric questions about an indexed triangle list: whether its indices hold, where a
 * ray meets it, the weights and texture coordinate of a point, and the volume enclosed. The
 * functions keep no state. raycastMesh and barycentricOf both give weights in the order of the
 * triangle's vertices, the order interpolateUv expects. raycastMesh and meshVolume check every
 * index first; interpolateUv checks only the triangle number and the uv count, so its mesh must
 * already have valid indices.
 */
#include "engine/physics/physics_mesh.h"

#include <cmath>

namespace engine {

bool PhysicsMesh::isValid() const {
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return false;
    return true;
}

std::optional<MeshRayHit> raycastMesh(const PhysicsMesh& mesh, Vector3 origin, Vector3 direction, float maxDistance) {
    if (!mesh.isValid()) return std::nullopt;
    std::optional<MeshRayHit> best;
    const int n = mesh.triangleCount();
    for (int t = 0; t < n; ++t) {
        const Vector3 a = mesh.vertices[mesh.triangles[t * 3]];
        const Vector3 b = mesh.vertices[mesh.triangles[t * 3 + 1]];
        const Vector3 c = mesh.vertices[mesh.triangles[t * 3 + 2]];
        // Moller-Trumbore, both faces.
        const Vector3 e1 = b - a, e2 = c - a;
        const Vector3 p = cross(direction, e2);
        const float det = dot(e1, p);
        // Near zero when the ray runs parallel to the triangle's plane or the triangle has no
        // area; dividing by it would blow up. A zero direction ends here for every triangle.
        if (std::fabs(det) < 1e-12f) continue;
        const float inv = 1.0f / det;
        const Vector3 s = origin - a;
        const float u = dot(s, p) * inv;
        // The small slack keeps a ray aimed at a shared edge from slipping between both triangles,
        // so a weight may come out slightly below 0.
        if (u < -1e-6f || u > 1 + 1e-6f) continue;
        const Vector3 q = cross(s, e1);
        const float v = dot(direction, q) * inv;
        if (v < -1e-6f || u + v > 1 + 1e-6f) continue;
        // Counted in lengths of `direction`, as maxDistance is: with direction (0, 0, 2), a plane
        // 10 m ahead gives 5.
        const float d = dot(e2, q) * inv;
        if (d < 0 || d > maxDistance) continue;
        if (!best || d < best->distance) best = MeshRayHit{d, t, {1 - u - v, u, v}};
    }
    return best;
}

Vector2 interpolateUv(const PhysicsMesh& mesh, int triangle, Vector3 w) {
    if (triangle < 0 || triangle >= mesh.triangleCount() || mesh.uv.size() != mesh.vertices.size()) return {};
    const Vector2 a = mesh.uv[mesh.triangles[triangle * 3]];
    const Vector2 b = mesh.uv[mesh.triangles[triangle * 3 + 1]];
    const Vector2 c = mesh.uv[mesh.triangles[triangle * 3 + 2]];
    return a * w.x + b * w.y + c * w.z;
}

Vector3 barycentricOf(Vector3 point, Vector3 a, Vector3 b, Vector3 c) {
    // In double: hit points far from the origin lose the digits a texture coordinate needs.
    const double e1x = b.x - a.x, e1y = b.y - a.y, e1z = b.z - a.z;
    const double e2x = c.x - a.x, e2y = c.y - a.y, e2z = c.z - a.z;
    const double px = point.x - a.x, py = point.y - a.y, pz = point.z - a.z;
    const double d00 = e1x * e1x + e1y * e1y + e1z * e1z;
    const double d01 = e1x * e2x + e1y * e2y + e1z * e2z;
    const double d11 = e2x * e2x + e2y * e2y + e2z * e2z;
    const double d20 = px * e1x + py * e1y + pz * e1z;
    const double d21 = px * e2x + py * e2y + pz * e2z;
    const double denom = d00 * d11 - d01 * d01;
    // denom is the squared double area; a collapsed triangle puts all weight on a.
    if (std::fabs(denom) < 1e-20) return {1, 0, 0};
    const double v = (d11 * d20 - d01 * d21) / denom;
    const double w = (d00 * d21 - d01 * d20) / denom;
    return {static_cast<float>(1 - v - w), static_cast<float>(v), static_cast<float>(w)};
}

float meshVolume(const PhysicsMesh& mesh, Vector3 scale) {
    if (!mesh.isValid()) return 0;
    double sum = 0;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const Vector3 a = engine::scale(mesh.vertices[mesh.triangles[t * 3]], scale);
        const Vector3 b = engine::scale(mesh.vertices[mesh.triangles[t * 3 + 1]], scale);
        const Vector3 c = engine::scale(mesh.vertices[mesh.triangles[t * 3 + 2]], scale);
        // Six times the signed volume of the tetrahedron from the origin to this triangle; on a
        // closed mesh the parts outside cancel. For the corner (0,0,0), (1,0,0), (0,1,0), (0,0,1)
        // only the slanted face counts: 1, so 1/6.
        sum += dot(a, cross(b, c));
    }
    return static_cast<float>(std::fabs(sum) / 6.0);
}

} // namespace engine
