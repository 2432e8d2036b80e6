// suspension/vertices_group.h — one slab of a spring sheet: the vertices bound to it and how much of
// the target's displacement it takes.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace suspension {

// A vertex bound to a slab: its index in the mesh and its rest position minus the slab's centre.
struct VertexOffset {
    ENGINE_RECORD(VertexOffset)
    ENGINE_FIELD(int, index) = 0;
    ENGINE_FIELD(engine::Vector3, offset);
};

struct VerticesGroup {
    ENGINE_RECORD(VerticesGroup)

    VerticesGroup() = default;
    // A slab formed by `positions`: StartCenterPoint is their mean, copies counted, summed in order.
    explicit VerticesGroup(std::span<const engine::Vector3> positions);

    // Binds vertex `index` at rest position `vertex`: records vertex - StartCenterPoint under it.
    void AddVertex(int index, engine::Vector3 vertex);

    // The bound vertices in the order they were added; each index at most once.
    ENGINE_FIELD(std::vector<VertexOffset>, VerticesCenterOffset);
    ENGINE_FIELD(engine::Vector3, StartCenterPoint);
    // Mean of the bound vertices after the last update (the slab's moved centre when none is bound).
    ENGINE_FIELD(engine::Vector3, CurrentCenterPoint);
    ENGINE_FIELD(float, DistanceToTargetPoint) = 0; // StartCenterPoint to the target point at start
    ENGINE_FIELD(float, ProcentDeformstion) = 0;    // share of the target's displacement, 0..1
};

} // namespace suspension
