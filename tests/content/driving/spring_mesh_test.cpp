#include "content/driving/spring_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using content::SpringMeshDef;
using content::springMesh;
using engine::Vector3;

TEST(SpringMesh, AClosedTubeWoundAlongZWithOutwardFaces) {
    struct Case {
        const char* name;
        SpringMeshDef def;
        int vertices;
        float edge; // how near the wire's surface comes to the seats, in wire radii
    };
    const Case cases[] = {
        {"the car's coil", {}, (8 * 24 + 1) * 9 + 2 * 10, 0.2f},
        {"a 5,000-vertex coil", {.segmentsPerTurn = 48, .sides = 12}, (8 * 48 + 1) * 13 + 2 * 14, 0.2f},
        // A three-sided wire on a three-segment turn: only roughly round, only roughly on its seats.
        {"counts below their minimum", {.activeTurns = 0, .closedTurns = -2, .segmentsPerTurn = 1, .sides = 2},
         (1 * 3 + 1) * 4 + 2 * 5, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = springMesh(c.def);
        ASSERT_EQ(mesh->vertexCount(), c.vertices);
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
        EXPECT_TRUE(mesh->tangents().empty()) << "nothing draws them; a spring sheet would keep them up";
        EXPECT_FALSE(mesh->triangles().empty());
        // The wire's surface touches both seats.
        EXPECT_NEAR(mesh->bounds().min().z, 0, c.def.wireRadius * c.edge);
        EXPECT_NEAR(mesh->bounds().max().z, c.def.length, c.def.wireRadius * c.edge);
        EXPECT_NEAR(mesh->bounds().max().x, c.def.coilRadius + c.def.wireRadius, 2e-3f);

        // Faces wound so the engine's own normals point the way the built ones do: out of the wire.
        const std::vector<Vector3> built = mesh->normals();
        mesh->recalculateNormals();
        int agree = 0;
        for (size_t i = 0; i < built.size(); ++i) agree += engine::dot(built[i], mesh->normals()[i]) > 0.7f;
        EXPECT_GE(agree, static_cast<int>(built.size() * 95 / 100));
    }
}

TEST(SpringMesh, EachRingEndsOnACopyOfItsFirstVertex) {
    const SpringMeshDef def;
    const auto mesh = springMesh(def);
    const int ring = def.sides + 1, rings = (def.activeTurns + 2 * def.closedTurns) * def.segmentsPerTurn + 1;
    for (int r = 0; r < rings; ++r) EXPECT_EQ(mesh->vertices()[r * ring], mesh->vertices()[r * ring + def.sides]);
    EXPECT_EQ(mesh->uv()[def.sides].x, 1.0f);
}

// The end turns are wound tight, so the spring stands flat on its seats.
TEST(SpringMesh, TheClosedEndsAreTighterThanTheActiveTurns) {
    const SpringMeshDef def;
    const auto mesh = springMesh(def);
    const int ring = def.sides + 1;
    auto centreZ = [&](int segment) {
        float z = 0;
        for (int s = 0; s < def.sides; ++s) z += mesh->vertices()[segment * ring + s].z;
        return z / static_cast<float>(def.sides);
    };
    const int turn = def.segmentsPerTurn;
    const float endPitch = centreZ(turn / 2) - centreZ(0); // half of the first turn
    const float midPitch = centreZ(4 * turn + turn / 2) - centreZ(4 * turn);
    EXPECT_NEAR(endPitch, def.wireRadius, def.wireRadius * 0.25f) << "half a turn at one wire thickness a turn";
    EXPECT_GT(midPitch, 3 * endPitch);
}

} // namespace
