// engine/render/mesh.h — triangle meshes with vertex access, shared by value of a std::shared_ptr.
//
// A mesh is an asset: many renderers may draw one mesh, and a MeshFilter hands out its own copy
// when a component wants to change vertices (dents, spring sheets). Every setter bumps revision(),
// which tells the renderer to upload the mesh again before the next draw.
//
// Winding: a triangle's front face is the one that sees its corners clockwise (left-handed axes),
// and recalculateNormals() points normals out of that face.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box by centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool contains(Vector3 p) const;
    static Bounds fromMinMax(Vector3 lo, Vector3 hi);
};

class Mesh {
public:
    std::string name;

    // ---- Vertex streams (one entry per vertex) ----
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    // A vertex count that triangles no longer fit drops the triangles, with one log line.
    void setVertices(std::vector<Vector3> vertices);
    // As setVertices, copying into the stream it has: with an unchanged count nothing is allocated,
    // which is what a mesh reshaped every frame (a spring sheet) needs.
    void writeVertices(std::span<const Vector3> vertices);
    const std::vector<Vector3>& normals() const { return m_normals; }
    void setNormals(std::vector<Vector3> normals);
    // xyz tangent, w = ±1 handedness of the bitangent.
    const std::vector<Vector4>& tangents() const { return m_tangents; }
    void setTangents(std::vector<Vector4> tangents);
    const std::vector<Vector2>& uv() const { return m_uv; }
    void setUv(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors);
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }

    // ---- Triangles, per sub-mesh (one material each) ----
    int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    void setSubMeshCount(int count); // at least 1; new sub-meshes are empty
    // Three indices per triangle. False, with one log line and nothing changed, when the count is
    // not a multiple of 3, an index is outside the vertices, or the sub-mesh does not exist.
    bool setTriangles(std::vector<int> triangles, int subMesh = 0);
    const std::vector<int>& triangles(int subMesh) const; // empty for an unknown sub-mesh
    std::vector<int> triangles() const;                    // all sub-meshes, in order
    // Some sub-mesh has a triangle: there is something to draw. Inline, as renderers ask it every frame.
    bool hasTriangles() const {
        for (const std::vector<int>& t : m_subMeshes)
            if (!t.empty()) return true;
        return false;
    }

    // ---- Derived data ----
    const Bounds& bounds() const { return m_bounds; }
    void recalculateBounds();
    // Area-weighted face normals per vertex; vertices split at a seam keep their own normals.
    // Both recalculations reuse the streams' storage, so calling them every frame allocates nothing
    // once the mesh has had them.
    void recalculateNormals();
    // From positions, normals and uv; logs and leaves tangents alone when normals or uv are missing.
    void recalculateTangents();

    // Removes everything (streams, triangles, bounds); one empty sub-mesh stays.
    void clear();
    uint64_t revision() const { return m_revision; }
    void markModified() { ++m_revision; }

    // ---- Shapes for scene builders and tests (normals, uv, tangents and bounds included) ----
    static std::shared_ptr<Mesh> cube(float size = 1.0f);
    // A quad in the xy plane facing -z (towards a camera looking along +z), size 1x1 centred.
    static std::shared_ptr<Mesh> quad();
    // A flat grid in the xz plane facing +y, `size` metres wide, segments per side (>= 1).
    static std::shared_ptr<Mesh> plane(float size = 10.0f, int segments = 1);
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int rings = 16, int sectors = 24);

private:
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector4> m_tangents;
    std::vector<Vector2> m_uv;
    std::vector<Color> m_colors;
    std::vector<std::vector<int>> m_subMeshes{1};
    Bounds m_bounds;
    uint64_t m_revision = 1;
};

} // namespace engine
