// suspension/spring_slabs.h — cutting a spring mesh into slabs across its local z and binding every
// vertex to a slab, as SpringSheet does when it starts.
//
// The rule:
//   1. sort the positions by z, stably (equal z keep index order);
//   2. while positions remain: z0 = the z of the first, limit = z0 + thickness; the slab is every
//      remaining position whose z is below limit or approximately equal to it (engine::approximately),
//      and every copy of a slab position leaves with it; its StartCenterPoint is their mean;
//   3. bind each vertex, in index order, to the slab whose StartCenterPoint is nearest (squared
//      distance; the earlier slab wins a tie), which need not be the slab it was sorted into.
// Slabs come out in increasing z of their first position. Positions must be finite and the
// thickness at least 0 (SpringSheet checks both); anything else returns no slabs.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "suspension/vertices_group.h"

namespace suspension {

// O(n log n): one stable sort, one pass for the slabs (the rule's slab is always a run of the sorted
// positions: the test is monotonic in z, and copies share their z), and a k-d tree over the slab
// centres for the binding. Exactly the result of cutIntoSlabsQuadratic, bit for bit.
std::vector<VerticesGroup> cutIntoSlabs(std::span<const engine::Vector3> positions, float thickness);

// The rule written out as it reads: removal by value and a scan of every slab per vertex, O(n^2).
// The reference the fast cut is checked and measured against.
std::vector<VerticesGroup> cutIntoSlabsQuadratic(std::span<const engine::Vector3> positions, float thickness);

// Whether a position at height z belongs to the slab whose limit is `limit`.
bool inSlab(float z, float limit);

} // namespace suspension

namespace suspension {

// Each slab's DistanceToTargetPoint (from StartCenterPoint to `target`) and ProcentDeformstion =
// 1 - distance / the largest distance: 0 for the farthest slab, which never moves, growing linearly
// towards 1 as a slab lies nearer the target. When no slab lies off the target (largest distance 0,
// or no slabs) every fraction is 0 and the result is false: the spring is left at rest rather than
// handed a 0/0.
bool computeFractions(std::span<VerticesGroup> groups, engine::Vector3 target);

// Puts every bound vertex at StartCenterPoint + its offset + displacement x the slab's fraction,
// writing vertices[index], and each slab's CurrentCenterPoint. Allocates nothing. Every index must
// lie inside `vertices`.
void deformSlabs(std::span<VerticesGroup> groups, engine::Vector3 displacement, std::span<engine::Vector3> vertices);

} // namespace suspension
