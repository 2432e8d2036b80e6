// content/mesh_builder.h — solid, flat-shaded meshes put together from simple pieces: the generated
// body-kit parts and wheel designs are made with it.
//
//   MeshBuilder b(2);                                 // two materials: paint, trim
//   b.box({0, 0.1f, 2.1f}, {1.8f, 0.3f, 0.2f}, 0);    // a bumper in paint
//   b.box({0, -0.05f, 2.25f}, {1.6f, 0.03f, 0.15f}, 1); // its splitter in trim
//   std::shared_ptr<engine::Mesh> mesh = b.build("FrontBumper2");
//
// Every piece is a closed convex solid whose faces the builder turns outwards itself, so a piece
// given by its eight corners (a wedge, a tapered box) cannot come out inside-out. Units are metres
// in the mesh's own space.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace content {

class MeshBuilder {
public:
    // `materials` sub-meshes, one per material slot of the renderer that will draw it.
    explicit MeshBuilder(int materials = 1);

    // An axis-aligned box by centre and full size; `rotation` turns it about its centre.
    void box(engine::Vector3 centre, engine::Vector3 size, int material = 0,
             engine::Quaternion rotation = engine::Quaternion::identity());
    // Any convex six-faced solid by its corners: index = x + 2y + 4z with 0 the low and 1 the high
    // side on each axis (corner 0 is -x -y -z, corner 7 is +x +y +z). Corners may coincide (a wedge).
    void hexahedron(const std::array<engine::Vector3, 8>& corners, int material = 0);
    // A closed cylinder between two points; `sides` around (at least 3).
    void cylinder(engine::Vector3 from, engine::Vector3 to, float radius, int sides, int material = 0);
    // A ring (thick washer) about the axis from `from` to `to`, between two radii.
    void ring(engine::Vector3 from, engine::Vector3 to, float innerRadius, float outerRadius, int sides,
              int material = 0);

    int materialCount() const { return static_cast<int>(m_triangles.size()); }
    bool empty() const { return m_vertices.empty(); }

    // The mesh, bounds and all; the builder is left empty.
    std::shared_ptr<engine::Mesh> build(std::string name);

private:
    // One flat face, turned to face away from `inside`; quads may be degenerate.
    void face(std::span<const engine::Vector3> corners, engine::Vector3 inside, int material);

    std::vector<engine::Vector3> m_vertices;
    std::vector<engine::Vector3> m_normals;
    std::vector<engine::Vector2> m_uv;
    std::vector<std::vector<int>> m_triangles;
};

} // namespace content
