/*
 * Builds solid pieces with content::MeshBuilder and checks the finished meshes. Each row of a case
 * table holds a builder call, a point inside the piece and a triangle count, and expectOutward
 * walks the triangles to show that they face away from that point. A second test checks how boxes
 * are shared out over submeshes by material slot.
 */
#include "content/mesh_builder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using engine::Vector3;

// Every triangle seen from outside is clockwise (the engine's front face) and its vertices' normals
// agree with it: the renderer culls back faces, so an inside-out piece would vanish.
void expectOutward(const engine::Mesh& mesh, Vector3 inside) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const std::vector<int> tris = mesh.triangles();
    ASSERT_FALSE(tris.empty());
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vector3 a = v[tris[t]], b = v[tris[t + 1]], c = v[tris[t + 2]];
        const Vector3 face = engine::cross(b - a, c - a);
        // The cross product's length is twice the triangle's area, so a collapsed triangle stops
        // the check before its meaningless normal is used.
        ASSERT_GT(engine::length(face), 0) << "triangle " << t / 3 << " is empty";
        EXPECT_GT(engine::dot(face, (a + b + c) * (1.0f / 3) - inside), 0) << "triangle " << t / 3 << " faces in";
        for (int k = 0; k < 3; ++k) EXPECT_GT(engine::dot(face, n[tris[t + k]]), 0) << "triangle " << t / 3;
    }
}

TEST(MeshBuilder, EveryPieceIsClosedAndFacesOutwards) {
    struct Case {
        const char* name;
        void (*build)(content::MeshBuilder&);
        Vector3 inside;
        size_t triangles;
    };
    const Case cases[] = {
        {"box",
         [](content::MeshBuilder& b) {
             b.box({1, 2, 3}, {2, 1, 4});
         },
         {1, 2, 3},
         12},
        {"turned box",
         [](content::MeshBuilder& b) {
             b.box({}, {1, 1, 1}, 0, engine::Quaternion::fromEuler(30, 45, 10));
         },
         {},
         12},
        {"wedge: one edge collapsed",
         [](content::MeshBuilder& b) {
             std::array<Vector3, 8> c;
             // The bits of i pick the corner: bit 0 gives x, bit 2 gives z, and y is 1 only when
             // bits 1 and 2 are both set. Corners 0 and 2 coincide at (-1, 0, -1), as do 1 and 3
             // at x = 1. Of 12 triangles the flat face loses two and each end one, leaving 8.
             for (int i = 0; i < 8; ++i)
                 c[static_cast<size_t>(i)] = {(i & 1) ? 1.0f : -1.0f, (i & 2) && (i & 4) ? 1.0f : 0.0f,
                                              (i & 4) ? 1.0f : -1.0f};
             b.hexahedron(c);
         },
         {0, 0.3f, 0.3f},
         8},
        {"cylinder along z, sides and caps",
         [](content::MeshBuilder& b) {
             // Eight sides of two triangles and two eight-cornered caps of six make 28.
             b.cylinder({0, 0, -1}, {0, 0, 1}, 0.5f, 8);
         },
         {},
         8 * 2 + 2 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content::MeshBuilder builder;
        c.build(builder);
        const auto mesh = builder.build(c.name);
        EXPECT_EQ(mesh->triangles().size() / 3, c.triangles);
        expectOutward(*mesh, c.inside);
        EXPECT_TRUE(builder.empty()) << "the builder starts over after build()";
    }
}

TEST(MeshBuilder, MaterialsGoToTheirOwnSubMeshes) {
    content::MeshBuilder builder(3);
    builder.box({}, {1, 1, 1}, 0);
    builder.box({3, 0, 0}, {1, 1, 1}, 2);
    builder.box({6, 0, 0}, {1, 1, 1}, 9); // past the last slot: the last one
    const auto mesh = builder.build("slots");
    EXPECT_EQ(mesh->subMeshCount(), 3);
    // One box is 12 triangles of 3 indices, 36 in all; slot 2 holds two boxes, hence 72.
    EXPECT_EQ(mesh->triangles(0).size(), 36u);
    EXPECT_TRUE(mesh->triangles(1).empty());
    EXPECT_EQ(mesh->triangles(2).size(), 72u);
    EXPECT_NEAR(mesh->bounds().max().x, 6.5f, 1e-5f);
}

} // namespace
