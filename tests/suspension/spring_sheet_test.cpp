#include "suspension/spring_sheet.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "engine/render/mesh.h"
#include "suspension_fixture.h"

// Every allocation of this test program is counted, so a test can show that a frame's work
// allocates nothing. Forwarding to malloc keeps sanitizers' own checks in play.
namespace {
std::atomic<long> g_allocations{0};
} // namespace
// The whole unaligned family is replaced, malloc and free underneath: a sanitizer interposes every
// form it is not given, and a buffer from its nothrow new freed through ours would be a mismatch.
// The compiler cannot see that malloc and free pair up here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* counted(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
} // namespace
void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace suspensiontest {
namespace {

using suspension::SpringSheet;

// A strip along +z: two vertices per rung at x = +-0.05, rungs `step` apart from z = 0, with uv.
std::shared_ptr<Mesh> ladder(int rungs = 11, float step = 0.1f) {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (int r = 0; r < rungs; ++r) {
        const float z = step * static_cast<float>(r);
        v.insert(v.end(), {{-0.05f, 0, z}, {0.05f, 0, z}});
        const float u = static_cast<float>(r) / static_cast<float>(rungs - 1);
        uv.insert(uv.end(), {{0, u}, {1, u}});
        if (r > 0) {
            const int a = 2 * (r - 1);
            tris.insert(tris.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Ladder";
    mesh->setVertices(std::move(v));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(tris));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

class SpringSheetTest : public SuspensionTest {
protected:
    // A spring at the car's origin whose moving end follows a seat 1 m along its z; one rung a slab.
    SpringSheet& spring(std::shared_ptr<Mesh> mesh, std::string name = "Spring") {
        if (!root) root = &car({4, 1, 2}, Quaternion::fromEuler(0, 30, 0));
        if (!seat) seat = &piece("Seat", *root, {0, 0, 1});
        SceneObject& s = piece(std::move(name), *root);
        s.addComponent<MeshFilter>(std::move(mesh));
        SpringSheet& sheet = s.addComponent<SpringSheet>();
        sheet.TargetTransform = &seat->transform();
        sheet.MaxZDistBetweenVertices = 0.05f;
        sheet.StartTargetPosition = {0, 0, 1};
        return sheet;
    }
    static const Mesh& working(const SpringSheet& sheet) { return *sheet.Mesh(); }

    SceneObject* root = nullptr;
    SceneObject* seat = nullptr;
};

TEST_F(SpringSheetTest, AtRestEveryVertexStaysWhereItWas) {
    const auto mesh = ladder();
    SpringSheet& sheet = spring(mesh);
    frames(1);
    ASSERT_NE(sheet.Mesh(), nullptr);
    EXPECT_NE(sheet.Mesh(), mesh.get()) << "deforms its own copy";
    EXPECT_EQ(sheet.VerticesGroups.size(), 11u);
    expectNear(sheet.DiffTargetPosition(), {}, 1e-6f);
    for (size_t i = 0; i < mesh->vertices().size(); ++i) expectNear(working(sheet).vertices()[i], mesh->vertices()[i], 1e-6f);
}

// Slab centres lie 1 - z from the seat, so a slab's fraction is its z: moving the seat 0.2 along z
// moves a rung at z by 0.2 z, and the farthest rung not at all.
TEST_F(SpringSheetTest, SlabsFollowTheTargetInProportionToTheirNearness) {
    SpringSheet& sheet = spring(ladder());
    frames(1);
    seat->transform().setLocalPosition({0, 0, 1.2f});
    frames(1);
    const auto& v = working(sheet).vertices();
    for (size_t i = 0; i < v.size(); ++i) {
        const float z = 0.1f * static_cast<float>(i / 2);
        SCOPED_TRACE(i);
        expectNear(v[i], {i % 2 ? 0.05f : -0.05f, 0, z + 0.2f * z}, 1e-5f);
    }
    EXPECT_EQ(v[0], (Vector3{-0.05f, 0, 0})) << "the farthest slab never moves";
    EXPECT_NEAR(working(sheet).bounds().max().z, 1.2f, 1e-5f) << "bounds follow, so the stretched end is not culled";

    seat->transform().setLocalPosition({0.1f, 0, 1});
    frames(1);
    expectNear(working(sheet).vertices()[20], {-0.05f + 0.1f, 0, 1}, 1e-5f);
    expectNear(working(sheet).normals()[20], {0, 1, 0}, 1e-4f);
}

TEST_F(SpringSheetTest, ASpringWithinOneSlabNeverMoves) {
    SpringSheet& sheet = spring(ladder());
    sheet.MaxZDistBetweenVertices = 5;
    frames(1);
    ASSERT_EQ(sheet.VerticesGroups.size(), 1u);
    seat->transform().setLocalPosition({0.3f, 0.2f, 1.4f});
    frames(1);
    const auto rest = ladder();
    for (size_t i = 0; i < rest->vertices().size(); ++i) expectNear(working(sheet).vertices()[i], rest->vertices()[i], 1e-6f);
}

TEST_F(SpringSheetTest, CopiesOfAPositionMoveTogether) {
    auto mesh = ladder();
    std::vector<Vector3> v = mesh->vertices();
    std::vector<Vector2> uv = mesh->uv();
    for (int i : {3, 8, 15}) {
        v.push_back(v[static_cast<size_t>(i)]);
        uv.push_back({0.5f, 0.5f});
    }
    mesh->setVertices(v);
    mesh->setUv(uv);
    SpringSheet& sheet = spring(mesh);
    sheet.MaxZDistBetweenVertices = 0.03f;
    frames(1);
    seat->transform().setLocalPosition({0.2f, -0.1f, 0.9f});
    frames(1);
    const auto& out = working(sheet).vertices();
    EXPECT_EQ(out[22], out[3]);
    EXPECT_EQ(out[23], out[8]);
    EXPECT_EQ(out[24], out[15]);
}

TEST_F(SpringSheetTest, SpringsSharingOneMeshEachDeformTheirOwn) {
    const auto shared = ladder();
    SpringSheet& left = spring(shared, "SpringL");
    SpringSheet& right = spring(shared, "SpringR");
    SceneObject& otherSeat = piece("SeatR", *root, {0, 0, 1});
    right.TargetTransform = &otherSeat.transform();
    frames(1);
    seat->transform().setLocalPosition({0, 0, 1.3f});
    frames(1);
    EXPECT_NEAR(working(left).vertices()[21].z, 1.3f, 1e-5f);
    EXPECT_NEAR(working(right).vertices()[21].z, 1.0f, 1e-5f);
    EXPECT_EQ(shared->vertices()[21].z, 1.0f) << "the asset itself stays as built";
}

// A still target leaves the mesh alone (no upload for a parked car); a moved one rewrites it.
TEST_F(SpringSheetTest, TheMeshIsRewrittenOnlyWhenTheTargetMoved) {
    SpringSheet& sheet = spring(ladder());
    frames(1);
    const uint64_t rest = working(sheet).revision();
    frames(3);
    EXPECT_EQ(working(sheet).revision(), rest);
    seat->transform().setLocalPosition({0, 0, 1.1f});
    frames(1);
    EXPECT_GT(working(sheet).revision(), rest);
}

// A mesh that came with tangents (for a normal map) keeps them in step; one without is not given any.
TEST_F(SpringSheetTest, TangentsAreKeptUpOnlyWhenTheMeshHasThem) {
    auto withTangents = ladder();
    std::vector<Vector2> uv = withTangents->uv();
    for (Vector2& t : uv) t = {t.y, t.x}; // u along the strip, so a sideways shear turns the tangent
    withTangents->setUv(uv);
    withTangents->recalculateTangents();
    SpringSheet& kept = spring(withTangents, "SpringT");
    SpringSheet& bare = spring(ladder(), "SpringB");
    frames(1);
    seat->transform().setLocalPosition({0.5f, 0, 1});
    frames(1);
    const Vector4 t = working(kept).tangents()[10];
    EXPECT_GT(t.x, 0.3f) << "the tangent leans with the sheared strip";
    EXPECT_TRUE(working(bare).tangents().empty());
}

TEST_F(SpringSheetTest, AFramesUpdateAllocatesNothing) {
    SpringSheet& sheet = spring(ladder(200, 0.005f));
    sheet.MaxZDistBetweenVertices = 0.004f;
    frames(1);
    seat->transform().setLocalPosition({0, 0, 0.9f});
    sheet.onLateFrame(); // the streams reach their size once
    const uint64_t before = working(sheet).revision();
    const long allocations = g_allocations.load();
    for (int i = 0; i < 20; ++i) {
        seat->transform().setLocalPosition({0.01f * static_cast<float>(i), 0, 1 + 0.01f * static_cast<float>(i)});
        sheet.onLateFrame();
    }
    EXPECT_EQ(g_allocations.load() - allocations, 0);
    EXPECT_GE(working(sheet).revision(), before + 20) << "and the work was done";
}

TEST_F(SpringSheetTest, BadSetUpsAreReportedAndLeaveTheSpringAlone) {
    struct Case {
        const char* name;
        void (*spoil)(SceneObject& spring, SpringSheet& sheet);
        const char* line;
        bool deforms;
    };
    const Case cases[] = {
        {"no mesh filter", [](SceneObject& s, SpringSheet&) { destroyNow(*s.getComponent<MeshFilter>()); },
         "SpringSheet: no mesh on this object to deform", false},
        {"no target", [](SceneObject&, SpringSheet& sheet) { sheet.TargetTransform = nullptr; },
         "SpringSheet: no TargetTransform to follow", false},
        {"a position that is not finite",
         [](SceneObject& s, SpringSheet&) {
             auto v = s.getComponent<MeshFilter>()->sharedMesh->vertices();
             v[5].z = std::numeric_limits<float>::infinity();
             s.getComponent<MeshFilter>()->sharedMesh->setVertices(v);
         },
         "SpringSheet: the mesh has positions that are not finite", false},
        {"a negative slab thickness", [](SceneObject&, SpringSheet& sheet) { sheet.MaxZDistBetweenVertices = -0.1f; },
         "SpringSheet: MaxZDistBetweenVertices -0.1 is not a thickness; cutting with 0", true},
        {"every slab on the target",
         [](SceneObject& s, SpringSheet&) {
             s.getComponent<MeshFilter>()->sharedMesh->setVertices(std::vector<Vector3>(22, Vector3{0, 0, 1}));
             // Exactly on it: a car at the origin, so no rounding puts the target a hair off.
             s.transform().parent()->setPositionAndRotation({}, Quaternion::identity());
         },
         "SpringSheet: every slab centre lies on the target point", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpringSheet& sheet = spring(ladder());
        c.spoil(sheet.object(), sheet);
        frames(1);
        seat->transform().setLocalPosition({0, 0, 1.2f});
        frames(2);
        ASSERT_EQ(pieceLines().size(), 1u) << testing::PrintToString(pieceLines());
        EXPECT_NE(pieceLines()[0].find("SUSPENSION: Car/Spring "), std::string::npos) << pieceLines()[0];
        EXPECT_NE(pieceLines()[0].find(c.line), std::string::npos) << pieceLines()[0];
        const Mesh* mesh = sheet.Mesh();
        const bool moved = mesh && mesh->vertexCount() > 21 && mesh->vertices()[21].z > 1.1f;
        EXPECT_EQ(moved, c.deforms);
        root = nullptr;
        seat = nullptr;
        TearDown();
        SetUp();
    }
}

// UpdateStartPosition adds the offset in world axes; the target point takes it in the target's.
TEST_F(SpringSheetTest, UpdateStartPositionTakesTheOffsetInWorldAxes) {
    SpringSheet& sheet = spring(ladder());
    seat->transform().setLocalRotation(Quaternion::fromEuler(0, 90, 0));
    sheet.OffsetTargetPosition = {0, 0, 0.1f};
    spawn();
    sheet.UpdateStartPosition();
    // The car is turned 30 about up; the spring's axes are the car's.
    const Vector3 worldOffset = inverse(Quaternion::fromEuler(0, 30, 0)) * Vector3{0, 0, 0.1f};
    expectNear(sheet.StartTargetPosition, Vector3{0, 0, 1} + worldOffset, 1e-5f);
    expectNear(sheet.TargetPositionInLocalSpace(), {0.1f, 0, 1}, 1e-5f);
    EXPECT_TRUE(sheet.invoke("UpdateStartPosition"));
}

} // namespace
} // namespace suspensiontest
