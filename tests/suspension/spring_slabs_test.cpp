/*
 * Checks how a mesh is cut along z into slabs, and how those slabs are then weighted and moved.
 * cutIntoSlabs runs against cutIntoSlabsQuadratic on generated vertices, while small hand-written
 * meshes pin the slab limits, the centres and the binding of vertices. Later tests build
 * VerticesGroup objects directly, so computeFractions and deformSlabs run without a cut before
 * them. The generators are deterministic, so a failing case repeats.
 */
#include "suspension/spring_slabs.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/assert.h"
#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::computeFractions;
using suspension::cutIntoSlabs;
using suspension::cutIntoSlabsQuadratic;
using suspension::deformSlabs;
using suspension::VerticesGroup;

// A tube of `sides` around a helix along +z, with the seam copy of each ring's first vertex.
std::vector<Vector3> helixTube(int turns, int segmentsPerTurn, int sides, float length) {
    std::vector<Vector3> v;
    const int rings = turns * segmentsPerTurn + 1;
    for (int r = 0; r < rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(segmentsPerTurn);
        const float a = 2 * kPi * t;
        const Vector3 centre{0.06f * std::cos(a), 0.06f * std::sin(a), length * t / static_cast<float>(turns)};
        for (int s = 0; s <= sides; ++s) {
            // s % sides brings the last vertex back to angle 0, so the seam copy equals the ring's
            // first vertex exactly; an angle of 2 pi would leave its sine slightly off zero.
            const float b = 2 * kPi * static_cast<float>(s % sides) / static_cast<float>(sides);
            const Vector3 out{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
            v.push_back(centre + out * 0.008f);
        }
    }
    return v;
}

// Deterministic on every standard library: the test data must not depend on one.
struct Lcg {
    uint32_t state;
    float next(float lo, float hi) {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and the same everywhere.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float's significand, so the conversion is exact and the factor
        // stays in [0, 1).
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

std::vector<Vector3> cloudOnFewHeights(int count, uint32_t seed) {
    Lcg rng{seed};
    // Chosen to provoke ties: 0.1f + 1e-8f rounds to the very next float after 0.1f, and -0.0f
    // compares equal to 0 though its bits differ.
    const float heights[] = {0, 0.05f, 0.1f, 0.1f + 1e-8f, 0.15f, 0.3f, -0.05f, -0.0f};
    std::vector<Vector3> v;
    for (int i = 0; i < count; ++i) {
        // A bound of 7.999 truncates to 7 at most, the last index, even when a draw rounds up to
        // the bound.
        const float z = heights[static_cast<int>(rng.next(0, 7.999f))];
        v.push_back({rng.next(-1, 1), rng.next(-1, 1), z});
        if (i % 7 == 0) v.push_back(v.back()); // seam copies
    }
    return v;
}

void expectSameSlabs(const std::vector<VerticesGroup>& fast, const std::vector<VerticesGroup>& reference) {
    // ASSERT returns from this helper only: it keeps the indexing below in range, and the caller
    // goes on to its next case.
    ASSERT_EQ(fast.size(), reference.size());
    for (size_t g = 0; g < fast.size(); ++g) {
        SCOPED_TRACE("slab " + std::to_string(g));
        EXPECT_EQ(fast[g].StartCenterPoint, reference[g].StartCenterPoint);
        ASSERT_EQ(fast[g].VerticesCenterOffset.size(), reference[g].VerticesCenterOffset.size());
        for (size_t i = 0; i < fast[g].VerticesCenterOffset.size(); ++i) {
            EXPECT_EQ(fast[g].VerticesCenterOffset[i].index, reference[g].VerticesCenterOffset[i].index);
            EXPECT_EQ(fast[g].VerticesCenterOffset[i].offset, reference[g].VerticesCenterOffset[i].offset);
        }
    }
}

// The grouping in O(n log n) must be the quadratic rule's, bit for bit: same slabs in the same
// order, same centres, every vertex bound to the same slab at the same place in its list.
TEST(SpringSlabs, TheFastCutIsTheQuadraticRulesExactly) {
    std::vector<Vector3> farApart;
    // 3e19 squared is 9e38, beyond the largest float (about 3.4e38), while the positions
    // themselves stay finite. Every fifth x is zero; the others take their sign from the parity of
    // i.
    for (int i = 0; i < 40; ++i) farApart.push_back({(i % 2 ? 3e19f : -3e19f) * static_cast<float>(i % 5), 0, 0.01f * static_cast<float>(i)});
    struct Case {
        const char* name;
        std::vector<Vector3> positions;
        float thickness;
    };
    const Case cases[] = {
        {"helix tube, thin slabs", helixTube(6, 24, 8, 0.4f), 0.004f},
        {"helix tube, default slabs", helixTube(6, 24, 8, 0.4f), 0.1f},
        {"few heights, slab edges on them", cloudOnFewHeights(500, 7), 0.05f},
        {"few heights, zero thickness", cloudOnFewHeights(300, 11), 0},
        {"one slab for everything", cloudOnFewHeights(200, 3), 100},
        {"distances overflow to infinity", farApart, 0.02f},
        {"nothing", {}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameSlabs(cutIntoSlabs(c.positions, c.thickness), cutIntoSlabsQuadratic(c.positions, c.thickness));
    }
}

// Linear search through the binding lists; -1 means that no slab holds the index.
int slabOf(const std::vector<VerticesGroup>& groups, int index) {
    for (size_t g = 0; g < groups.size(); ++g)
        for (const auto& v : groups[g].VerticesCenterOffset)
            if (v.index == index) return static_cast<int>(g);
    return -1;
}

TEST(SpringSlabs, AMeshWithinOneThicknessIsOneSlabHoldingEveryVertex) {
    const std::vector<Vector3> v = {{0, 0, 0.02f}, {1, 0, 0.09f}, {0, 1, 0}, {1, 1, 0.1f}};
    const auto groups = cutIntoSlabs(v, 0.1f);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].VerticesCenterOffset.size(), 4u);
    // The centre is the mean of the vertices: z gives (0.02 + 0.09 + 0 + 0.1) / 4 = 0.0525.
    expectNear(groups[0].StartCenterPoint, {0.5f, 0.5f, 0.0525f}, 1e-6f);
}

TEST(SpringSlabs, AVertexExactlyAThicknessAboveTheFirstStillJoinsItsSlab) {
    const float hairAbove = std::nextafter(0.25f, 1.0f); // approximately the limit: joins too
    const std::vector<Vector3> v = {{0, 0, 0.25f}, {0, 0, 0}, {0, 0, 0.5f}, {0, 0, 0.251f}, {0, 0, hairAbove}};
    const auto groups = cutIntoSlabs(v, 0.25f);
    ASSERT_EQ(groups.size(), 2u);
    // The total is what holds here, not three and two: 0.251 is cut into the second slab, yet it
    // lies 0.084 from the first centre (0.1667) and 0.1245 from the second (0.3755), so it binds
    // to the first.
    EXPECT_EQ(groups[0].VerticesCenterOffset.size() + groups[1].VerticesCenterOffset.size(), 5u);
    EXPECT_FLOAT_EQ(groups[0].StartCenterPoint.z, (0.25f + hairAbove) / 3) << "0, 0.25 and a hair above";
    EXPECT_FLOAT_EQ(groups[1].StartCenterPoint.z, (0.251f + 0.5f) / 2) << "0.251 starts the next slab";
}

TEST(SpringSlabs, CopiesOfAPositionLandInTheSameSlab) {
    // 3 * 16 + 1 = 49 rings give a seam pair each, enough for the count checked at the end. A ring
    // spans about 0.014 in z, several slabs of 0.003, so copies have slabs to be split between.
    std::vector<Vector3> v = helixTube(3, 16, 6, 0.2f);
    const auto groups = cutIntoSlabs(v, 0.003f);
    int checked = 0;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (v[i] == v[j]) {
                EXPECT_EQ(slabOf(groups, static_cast<int>(i)), slabOf(groups, static_cast<int>(j)));
                ++checked;
            }
    EXPECT_GT(checked, 40) << "the tube's seam copies";
}

// Cut by sorted z, bound by nearest centre: z = 1 is cut with 0 (limit 1) but lies nearer the
// centre of {1.2, 1.3}.
TEST(SpringSlabs, AVertexBindsToTheNearestCentreNotTheSlabItWasCutInto) {
    const std::vector<Vector3> v = {{0, 0, 0}, {0, 0, 1}, {0, 0, 1.2f}, {0, 0, 1.3f}};
    const auto groups = cutIntoSlabs(v, 1);
    ASSERT_EQ(groups.size(), 2u);
    // The centre stays the mean of the cut {0, 1}, whatever is bound later. Vertex 1 is 0.5 away
    // from it but only 0.25 from the other centre at 1.25.
    EXPECT_EQ(groups[0].StartCenterPoint.z, 0.5f);
    EXPECT_EQ(slabOf(groups, 0), 0);
    EXPECT_EQ(slabOf(groups, 1), 1);
    EXPECT_EQ(groups[1].VerticesCenterOffset.size(), 3u);
}

TEST(SpringSlabs, FractionsFallLinearlyFromTheTargetToTheFarthestSlab) {
    std::vector<VerticesGroup> groups;
    // One position per group makes that position the centre, so the distances to z = 1 are 1, 0.5,
    // 0 and 0.25. The fraction is 1 - distance / farthest, which gives 0.75 for the last group.
    for (float z : {0.0f, 0.5f, 1.0f, 0.75f}) groups.emplace_back(std::vector<Vector3>{{0, 0, z}});
    EXPECT_TRUE(computeFractions(groups, {0, 0, 1}));
    const float expected[] = {0, 0.5f, 1, 0.75f};
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_FLOAT_EQ(groups[g].ProcentDeformstion, expected[g]);
        EXPECT_FLOAT_EQ(groups[g].DistanceToTargetPoint, 1 - expected[g]);
    }
}

TEST(SpringSlabs, NoSlabOffTheTargetLeavesEveryFractionAtZero) {
    // The lone centre sits on the target, so the farthest distance is 0 and cannot serve as a
    // divisor.
    std::vector<VerticesGroup> groups(1, VerticesGroup(std::vector<Vector3>{{0, 0, 1}}));
    EXPECT_FALSE(computeFractions(groups, {0, 0, 1}));
    EXPECT_EQ(groups[0].ProcentDeformstion, 0);
}

TEST(SpringSlabs, ASlabWithNoBoundVertexReportsItsMovedCentre) {
    std::vector<VerticesGroup> groups(1, VerticesGroup(std::vector<Vector3>{{0, 0, 2}}));
    // Set by hand in place of computeFractions. The centre takes this share of the movement: 2 +
    // 0.5 * 0.2 = 2.1.
    groups[0].ProcentDeformstion = 0.5f;
    std::vector<Vector3> vertices;
    deformSlabs(groups, {0, 0, 0.2f}, vertices);
    expectNear(groups[0].CurrentCenterPoint, {0, 0, 2.1f}, 1e-6f);
}

TEST(SpringSlabsDeathTest, PositionsThatAreNotFinite) {
    const std::vector<Vector3> v = {{0, 0, 0}, {0, 0, std::numeric_limits<float>::quiet_NaN()}};
#if ENGINE_ENABLE_ASSERTS
    // EXPECT_DEATH runs the call in a child process and matches the text against its stderr, so
    // the abort does not end the test run.
    EXPECT_DEATH(cutIntoSlabs(v, 0.1f), "finite");
    EXPECT_DEATH(cutIntoSlabsQuadratic(v, 0.1f), "finite");
#else
    // Survivable misuse: no slabs rather than a sort without a strict order.
    EXPECT_TRUE(cutIntoSlabs(v, 0.1f).empty());
    EXPECT_TRUE(cutIntoSlabsQuadratic(v, 0.1f).empty());
#endif
}

} // namespace
} // namespace suspensiontest
