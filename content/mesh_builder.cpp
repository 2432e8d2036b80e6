#include "content/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace content {

using engine::Vector2;
using engine::Vector3;

namespace {

// Newell's normal of a planar polygon: robust when two corners coincide.
Vector3 polygonNormal(std::span<const Vector3> p) {
    Vector3 n;
    for (size_t i = 0; i < p.size(); ++i) n += engine::cross(p[i], p[(i + 1) % p.size()]);
    return n;
}

Vector3 centroid(std::span<const Vector3> p) {
    Vector3 c;
    for (Vector3 v : p) c += v;
    return c * (1.0f / static_cast<float>(p.size()));
}

// Two unit vectors across `axis`, so a circle about it can be walked.
std::pair<Vector3, Vector3> basisAcross(Vector3 axis) {
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    const Vector3 u = engine::normalized(engine::cross(axis, helper));
    return {u, engine::normalized(engine::cross(axis, u))};
}

} // namespace

MeshBuilder::MeshBuilder(int materials) : m_triangles(static_cast<size_t>(std::max(1, materials))) {}

void MeshBuilder::face(std::span<const Vector3> corners, Vector3 inside, int material) {
    Vector3 n = polygonNormal(corners);
    if (engine::length(n) < 1e-9f) return; // collapsed to a line: nothing to see
    // The engine's front face sees its corners clockwise, which Newell's sum (a cross product per edge)
    // reports as the normal; a face whose normal points at the inside is walked the other way.
    const bool flip = engine::dot(n, centroid(corners) - inside) < 0;
    if (flip) n = n * -1.0f;
    n = engine::normalized(n);
    const int base = static_cast<int>(m_vertices.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector3 v = corners[flip ? corners.size() - 1 - i : i];
        m_vertices.push_back(v);
        m_normals.push_back(n);
        m_uv.push_back({v.x + v.z, v.y + v.z}); // a planar projection: enough for untextured paint
    }
    auto& tris = m_triangles[static_cast<size_t>(std::clamp(material, 0, materialCount() - 1))];
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const int a = base, b = base + static_cast<int>(i), c = base + static_cast<int>(i) + 1;
        // A fan over a quad with two corners in one place has one empty triangle: leave it out.
        if (engine::length(engine::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a])) < 1e-12f)
            continue;
        tris.insert(tris.end(), {a, b, c});
    }
}

void MeshBuilder::hexahedron(const std::array<Vector3, 8>& c, int material) {
    const Vector3 inside = centroid(c);
    // Corner index = x + 2y + 4z; each face walks its four corners around once.
    constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces) {
        const Vector3 quad[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        face(quad, inside, material);
    }
}

void MeshBuilder::box(Vector3 centre, Vector3 size, int material, engine::Quaternion rotation) {
    const Vector3 h = size * 0.5f;
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners[static_cast<size_t>(i)] = centre + rotation * local;
    }
    hexahedron(corners, material);
}

void MeshBuilder::cylinder(Vector3 from, Vector3 to, float radius, int sides, int material) {
    sides = std::max(3, sides);
    const Vector3 axis = engine::normalized(to - from);
    const auto [u, v] = basisAcross(axis);
    auto rim = [&, u = u, v = v](Vector3 centre, int i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
        return centre + (u * std::cos(a) + v * std::sin(a)) * radius;
    };
    // Sides smooth: a tyre or an exhaust tip should look round, not faceted.
    auto& tris = m_triangles[static_cast<size_t>(std::clamp(material, 0, materialCount() - 1))];
    for (int i = 0; i < sides; ++i) {
        const Vector3 quad[4] = {rim(from, i), rim(to, i), rim(to, i + 1), rim(from, i + 1)};
        const int base = static_cast<int>(m_vertices.size());
        for (const Vector3& p : quad) {
            m_vertices.push_back(p);
            const Vector3 along = axis * engine::dot(p - from, axis);
            m_normals.push_back(engine::normalized(p - from - along));
            m_uv.push_back({static_cast<float>(i) / static_cast<float>(sides), engine::dot(p - from, axis)});
        }
        // Clockwise seen from outside, whichever way the axis points.
        const Vector3 n = engine::cross(quad[1] - quad[0], quad[2] - quad[0]);
        const bool outward = engine::dot(n, m_normals[static_cast<size_t>(base)]) > 0;
        if (outward)
            tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    std::vector<Vector3> capFrom, capTo;
    for (int i = 0; i < sides; ++i) {
        capFrom.push_back(rim(from, i));
        capTo.push_back(rim(to, i));
    }
    face(capFrom, to, material);
    face(capTo, from, material);
}

void MeshBuilder::ring(Vector3 from, Vector3 to, float innerRadius, float outerRadius, int sides, int material) {
    sides = std::max(3, sides);
    const Vector3 axis = engine::normalized(to - from);
    const auto [u, v] = basisAcross(axis);
    auto at = [&, u = u, v = v](Vector3 centre, float radius, int i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
        return centre + (u * std::cos(a) + v * std::sin(a)) * radius;
    };
    // One convex block per segment: flat facets, fine for a rim's lip.
    for (int i = 0; i < sides; ++i) {
        std::array<Vector3, 8> c;
        for (int k = 0; k < 8; ++k) {
            const int segment = i + ((k & 1) ? 1 : 0);
            const float radius = (k & 2) ? outerRadius : innerRadius;
            c[static_cast<size_t>(k)] = at((k & 4) ? to : from, radius, segment);
        }
        hexahedron(c, material);
    }
}

std::shared_ptr<engine::Mesh> MeshBuilder::build(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->setVertices(std::move(m_vertices));
    mesh->setNormals(std::move(m_normals));
    mesh->setUv(std::move(m_uv));
    mesh->setSubMeshCount(materialCount());
    for (int i = 0; i < materialCount(); ++i) mesh->setTriangles(std::move(m_triangles[static_cast<size_t>(i)]), i);
    mesh->recalculateBounds();
    const int count = materialCount();
    m_vertices = {};
    m_normals = {};
    m_uv = {};
    m_triangles.assign(static_cast<size_t>(count), {});
    return mesh;
}

} // namespace content
