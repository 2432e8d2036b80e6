/*
 * Builds meshes from the stock shapes or from hand-written vertices, changes them, and checks the
 * normals, tangents and bounds derived from them, the input that is refused and the buffers that
 * must survive. Triangles name vertices by index, so each hand-made mesh gets its vertices first.
 * After a change the tests call the matching recalculate method before they read a derived value.
 * Tests that provoke a complaint install Quiet beforehand, which diverts the log into a vector so
 * that the lines can be counted.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using namespace engine;

namespace {
// The tolerance is absolute and applies to each component by itself, not to the distance between
// the two points.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// Collects log lines while it lives. The sink holds a pointer to this object, so it must not be
// copied or moved while installed; the destructor removes the sink before lines is destroyed. It
// leaves an empty sink rather than the previous one, so two of these must not overlap.
struct Quiet {
    Quiet() {
        setLogSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~Quiet() { setLogSink({}); }
    std::vector<std::string> lines;
};
} // namespace

// recalculateNormals must agree with the normals the shapes are built with: outwards from the
// clockwise-wound front faces (left-handed axes).
TEST(Mesh, RecalculatedNormalsPointOutOfClockwiseFaces) {
    for (auto mesh : {Mesh::cube(2), Mesh::plane(4, 3), Mesh::quad(), Mesh::sphere(1, 8, 12)}) {
        SCOPED_TRACE(mesh->name);
        // Copied, because the recalculation replaces the normals it is compared with.
        const std::vector<Vector3> built = mesh->normals();
        mesh->recalculateNormals();
        ASSERT_EQ(mesh->normals().size(), built.size());
        for (size_t i = 0; i < built.size(); ++i) {
            if (mesh->name == "Sphere" && std::fabs(built[i].y) > 0.99f) continue; // poles: degenerate fans
            // A dot product of 0.95 allows about 18 degrees, since normals averaged from flat
            // facets differ a little from the ones a sphere is built with.
            EXPECT_GT(dot(mesh->normals()[i], built[i]), 0.95f) << "vertex " << i;
        }
    }
}

TEST(Mesh, AreaWeightsSharedVertexNormals) {
    // Two triangles sharing vertex 0: a big one facing -z, a small one facing +y.
    Mesh m;
    // The edge cross products are (0, 0, -100) for the big triangle and (0, 1, 0) for the small
    // one. Their sum normalizes to about (0, 0.01, -1); with equal weights z would be only about
    // -0.71.
    m.setVertices({{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    ASSERT_TRUE(m.setTriangles({0, 1, 2, 0, 3, 4}));
    m.recalculateNormals();
    Vector3 n = m.normals()[0];
    EXPECT_LT(n.z, -0.99f); // 100 times the area wins
    EXPECT_GT(n.y, 0.0f);
}

TEST(Mesh, BoundsAndTangents) {
    auto cube = Mesh::cube(2);
    expectNear(cube->bounds().center, {0, 0, 0});
    expectNear(cube->bounds().extents, {1, 1, 1});
    // The shift is made on a copy, so the tangent checks further down still read the cube as it
    // was built.
    Mesh m = *cube;
    std::vector<Vector3> v = m.vertices();
    for (auto& p : v) p += Vector3{5, 0, 0};
    m.setVertices(v);
    m.recalculateBounds();
    expectNear(m.bounds().center, {5, 0, 0});
    // The box now ends at x = 5 + 1 = 6, and this point is one of its corners, so the boundary
    // counts as inside.
    EXPECT_TRUE(m.bounds().contains({6, 1, -1}));
    EXPECT_FALSE(m.bounds().contains({6.01f, 0, 0}));

    // Tangents follow +u along each face and are orthogonal to the normal.
    const auto& t = cube->tangents();
    ASSERT_EQ(t.size(), cube->vertices().size());
    for (size_t i = 0; i < t.size(); ++i) {
        Vector3 tan{t[i].x, t[i].y, t[i].z};
        EXPECT_NEAR(length(tan), 1.0f, 1e-4f);
        EXPECT_NEAR(dot(tan, cube->normals()[i]), 0.0f, 1e-4f);
        // w carries only a sign, hence the exact comparison.
        EXPECT_EQ(std::fabs(t[i].w), 1.0f);
    }
    // Front face (-z): u runs along +x.
    expectNear({t[0].x, t[0].y, t[0].z}, {1, 0, 0}, 1e-4f);
}

TEST(Mesh, BadTrianglesAreRefusedAndNothingChanges) {
    Quiet quiet;
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(m.setTriangles({0, 1, 2}));
    struct Case {
        const char* name;
        std::vector<int> tris;
        int subMesh;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range. The
    // last two cases use good indices, which leaves the sub-mesh number as the only reason to
    // refuse.
    const Case cases[] = {
        {"index past the vertices", {0, 1, 3}, 0},
        {"negative index", {0, -1, 2}, 0},
        {"not a multiple of three", {0, 1}, 0},
        {"no such sub-mesh", {0, 1, 2}, 1},
        {"negative sub-mesh", {0, 1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Revision and log are taken afresh for each case, so a refusal has to log exactly one
        // line and leave the revision where it was.
        const uint64_t r = m.revision();
        quiet.lines.clear();
        EXPECT_FALSE(m.setTriangles(c.tris, c.subMesh));
        EXPECT_EQ(quiet.lines.size(), 1u);
        EXPECT_EQ(m.triangles(0), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(m.revision(), r);
    }
    // Reading a sub-mesh that does not exist gives an empty list, unlike writing one, which is
    // refused.
    EXPECT_TRUE(m.triangles(7).empty());
}

TEST(Mesh, FewerVerticesThanTheTrianglesUseDropsTheTriangles) {
    Quiet quiet;
    auto cube = Mesh::cube();
    cube->setVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(cube->triangles().empty());
    EXPECT_EQ(quiet.lines.size(), 1u);
    // Same count: triangles stay (a dent moves vertices, it does not change topology).
    auto other = Mesh::cube();
    auto v = other->vertices();
    v[0].x += 0.1f;
    other->setVertices(v);
    // 6 faces of 2 triangles with 3 indices each.
    EXPECT_EQ(other->triangles().size(), 36u);
}

TEST(Mesh, SubMeshesKeepTheirOwnTriangles) {
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    // The count has to be raised first, as triangles for a sub-mesh beyond it are refused.
    m.setSubMeshCount(2);
    ASSERT_TRUE(m.setTriangles({0, 1, 2}, 0));
    ASSERT_TRUE(m.setTriangles({1, 3, 2}, 1));
    EXPECT_EQ(m.triangles(1), (std::vector<int>{1, 3, 2}));
    // Without an argument the lists of all sub-meshes come back joined in sub-mesh order.
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
    m.setSubMeshCount(0); // at least one stays
    EXPECT_EQ(m.subMeshCount(), 1);
}

TEST(Mesh, TangentsNeedNormalsAndUv) {
    Quiet quiet;
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.setTriangles({0, 1, 2});
    // Only positions and triangles were set, so the call leaves the tangents empty and logs one
    // line, even though two inputs are lacking.
    m.recalculateTangents();
    EXPECT_TRUE(m.tangents().empty());
    EXPECT_EQ(quiet.lines.size(), 1u);
}

// A mesh reshaped every frame (a spring) keeps its streams' storage: the same count writes in place,
// and normals and tangents are recalculated into the buffers they had.
TEST(Mesh, ReshapingInPlaceKeepsTheStreamsStorage) {
    auto mesh = Mesh::sphere(1, 8, 12);
    std::vector<Vector3> v = mesh->vertices();
    // Recalculating once before the addresses are taken gives both streams their full size, so a
    // later change of address means a reallocation.
    mesh->recalculateNormals();
    mesh->recalculateTangents();
    const Vector3* positions = mesh->vertices().data();
    const Vector3* normals = mesh->normals().data();
    const Vector4* tangents = mesh->tangents().data();
    const size_t triangles = mesh->triangles().size();
    // Scaling about the centre changes no direction, so a normalized position still serves as the
    // expected normal at the end.
    for (auto& p : v) p = p * 2.0f;
    const uint64_t r = mesh->revision();
    mesh->writeVertices(v);
    mesh->recalculateNormals();
    mesh->recalculateTangents();
    EXPECT_GT(mesh->revision(), r);
    EXPECT_EQ(mesh->vertices().data(), positions);
    EXPECT_EQ(mesh->normals().data(), normals);
    EXPECT_EQ(mesh->tangents().data(), tangents);
    EXPECT_EQ(mesh->vertices(), v);
    EXPECT_EQ(mesh->triangles().size(), triangles);
    expectNear(mesh->normals()[30], normalized(v[30]), 0.05f);
}

TEST(Mesh, WritingAnotherVertexCountActsAsSetVertices) {
    Quiet quiet;
    auto cube = Mesh::cube();
    const std::vector<Vector3> two = {{0, 0, 0}, {1, 0, 0}};
    // Two vertices cannot carry the cube's triangles, so they are dropped with one log line, just
    // as setVertices does.
    cube->writeVertices(two);
    EXPECT_EQ(cube->vertices(), two);
    EXPECT_TRUE(cube->triangles().empty());
    EXPECT_EQ(quiet.lines.size(), 1u);
}
