// cutIntoSlabs(positions, thickness)
//   | order          indices stably sorted by z
//   | slabs          runs of the sorted order, each ending at the first z past its limit
//   | SlabTree       k-d tree over the slab centres, built by median splits on the widest axis
//   | nearest        per vertex: exact nearest centre, the lowest slab index on a tie
//   | bind           AddVertex in vertex order, storage reserved from the counts
#include "suspension/spring_slabs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/assert.h"

namespace suspension {

using engine::Vector3;

namespace {

// The one distance both cuts compare, so the fast cut sees the very numbers the reference rule does.
float sqrDistance(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

float component(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool validInput(std::span<const Vector3> positions, float thickness) {
    const bool finite = std::all_of(positions.begin(), positions.end(), [](Vector3 p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    ENGINE_ASSERT(finite && "slab positions must be finite: check the mesh before cutting it");
    ENGINE_ASSERT(thickness >= 0 && "slab thickness must be 0 or more");
    return finite && thickness >= 0;
}

std::vector<int> sortedByZ(std::span<const Vector3> positions) {
    std::vector<int> order(positions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return positions[a].z < positions[b].z; });
    return order;
}

// ---- Nearest slab centre ----

// Balanced k-d tree stored in place: the median of each range is its node, the halves its children.
class SlabTree {
public:
    explicit SlabTree(const std::vector<VerticesGroup>& groups) : m_groups(groups) {
        m_order.resize(groups.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_axis.resize(groups.size());
        build(0, m_order.size());
    }

    // The index of the nearest centre; the lowest index among equally near ones.
    int nearest(Vector3 q) const {
        Best best;
        search(0, m_order.size(), q, best);
        return best.index;
    }

private:
    struct Best {
        float distance = INFINITY;
        int index = -1;
    };

    Vector3 centre(int slab) const { return m_groups[static_cast<size_t>(slab)].StartCenterPoint; }

    void build(size_t lo, size_t hi) {
        if (hi - lo <= 1) return;
        Vector3 mn = centre(m_order[lo]), mx = mn;
        for (size_t i = lo + 1; i < hi; ++i) {
            const Vector3 c = centre(m_order[i]);
            mn = {std::min(mn.x, c.x), std::min(mn.y, c.y), std::min(mn.z, c.z)};
            mx = {std::max(mx.x, c.x), std::max(mx.y, c.y), std::max(mx.z, c.z)};
        }
        const Vector3 spread = mx - mn;
        const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
        const size_t mid = lo + (hi - lo) / 2;
        std::nth_element(m_order.begin() + static_cast<std::ptrdiff_t>(lo),
                         m_order.begin() + static_cast<std::ptrdiff_t>(mid),
                         m_order.begin() + static_cast<std::ptrdiff_t>(hi), [&](int a, int b) {
                             const float ca = component(centre(a), axis), cb = component(centre(b), axis);
                             return ca < cb || (ca == cb && a < b);
                         });
        m_axis[mid] = static_cast<unsigned char>(axis);
        build(lo, mid);
        build(mid + 1, hi);
    }

    void search(size_t lo, size_t hi, Vector3 q, Best& best) const {
        if (lo >= hi) return;
        const size_t mid = lo + (hi - lo) / 2;
        const int slab = m_order[mid];
        const Vector3 c = centre(slab);
        const float d = sqrDistance(q, c);
        // The first candidate always counts: centres so far away that every distance overflows to
        // infinity still give the reference rule's answer, the lowest index.
        if (best.index < 0 || d < best.distance || (d == best.distance && slab < best.index)) best = {d, slab};
        if (hi - lo == 1) return;
        const int axis = m_axis[mid];
        const float gap = component(q, axis) - component(c, axis);
        const bool lowFirst = gap < 0;
        search(lowFirst ? lo : mid + 1, lowFirst ? mid : hi, q, best);
        // Every centre across the split is at least |gap| away along this axis, so no nearer than
        // gap^2 in squared distance, and rounding keeps that order for the float sums too. The far side is searched
        // whenever it could hold an equally near centre (a tie goes to the lower index) and with a
        // hair of slack, so no rounding of either number can prune the true answer.
        if (gap * gap <= best.distance * (1.0f + 1e-5f))
            search(lowFirst ? mid + 1 : lo, lowFirst ? hi : mid, q, best);
    }

    const std::vector<VerticesGroup>& m_groups;
    std::vector<int> m_order;
    std::vector<unsigned char> m_axis;
};

} // namespace

bool inSlab(float z, float limit) { return z < limit || engine::approximately(z, limit); }

std::vector<VerticesGroup> cutIntoSlabs(std::span<const Vector3> positions, float thickness) {
    if (!validInput(positions, thickness)) return {};
    const std::vector<int> order = sortedByZ(positions);
    const size_t n = order.size();

    std::vector<VerticesGroup> groups;
    std::vector<Vector3> slab;
    for (size_t begin = 0; begin < n;) {
        const float limit = positions[order[begin]].z + thickness;
        size_t end = begin + 1; // the first position always belongs: its z is at most the limit
        while (end < n && inSlab(positions[order[end]].z, limit)) ++end;
        slab.clear();
        for (size_t i = begin; i < end; ++i) slab.push_back(positions[order[i]]);
        groups.emplace_back(slab);
        begin = end;
    }

    std::vector<int> nearest(n);
    std::vector<size_t> counts(groups.size(), 0);
    const SlabTree tree(groups);
    for (size_t i = 0; i < n; ++i) {
        nearest[i] = tree.nearest(positions[i]);
        ++counts[static_cast<size_t>(nearest[i])];
    }
    for (size_t g = 0; g < groups.size(); ++g) groups[g].VerticesCenterOffset.reserve(counts[g]);
    for (size_t i = 0; i < n; ++i) groups[static_cast<size_t>(nearest[i])].AddVertex(static_cast<int>(i), positions[i]);
    return groups;
}

std::vector<VerticesGroup> cutIntoSlabsQuadratic(std::span<const Vector3> positions, float thickness) {
    if (!validInput(positions, thickness)) return {};
    std::vector<Vector3> remaining;
    for (int i : sortedByZ(positions)) remaining.push_back(positions[i]);

    std::vector<VerticesGroup> groups;
    while (!remaining.empty()) {
        const float limit = remaining.front().z + thickness;
        std::vector<Vector3> slab;
        for (Vector3 p : remaining)
            if (inSlab(p.z, limit)) slab.push_back(p);
        std::erase_if(remaining, [&](Vector3 p) { return std::find(slab.begin(), slab.end(), p) != slab.end(); });
        groups.emplace_back(slab);
    }

    for (size_t i = 0; i < positions.size(); ++i) {
        size_t best = 0;
        float bestDistance = INFINITY;
        for (size_t g = 0; g < groups.size(); ++g) {
            const float d = sqrDistance(positions[i], groups[g].StartCenterPoint);
            if (d < bestDistance) {
                bestDistance = d;
                best = g;
            }
        }
        groups[best].AddVertex(static_cast<int>(i), positions[i]);
    }
    return groups;
}

} // namespace suspension

namespace suspension {

bool computeFractions(std::span<VerticesGroup> groups, Vector3 target) {
    float largest = 0;
    for (VerticesGroup& g : groups) {
        g.DistanceToTargetPoint = engine::distance(g.StartCenterPoint, target);
        if (g.DistanceToTargetPoint > largest) largest = g.DistanceToTargetPoint;
    }
    const bool spread = largest > 0;
    for (VerticesGroup& g : groups) g.ProcentDeformstion = spread ? 1 - g.DistanceToTargetPoint / largest : 0.0f;
    return spread;
}

void deformSlabs(std::span<VerticesGroup> groups, Vector3 displacement, std::span<Vector3> vertices) {
    for (VerticesGroup& g : groups) {
        const Vector3 shift = displacement * g.ProcentDeformstion;
        Vector3 sum;
        for (const VertexOffset& v : g.VerticesCenterOffset) {
            const Vector3 p = g.StartCenterPoint + v.offset + shift;
            sum += p;
            vertices[static_cast<size_t>(v.index)] = p;
        }
        // A slab no vertex is nearest to has no mean: its moved centre stands in.
        g.CurrentCenterPoint = g.VerticesCenterOffset.empty() ? g.StartCenterPoint + shift
                                                              : sum / static_cast<float>(g.VerticesCenterOffset.size());
    }
}

} // namespace suspension
