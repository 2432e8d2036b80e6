/*
 * Averages the positions that form a slab into its centre and stores bound vertices as offsets
 * from it.
 */
#include "suspension/vertices_group.h"

namespace suspension {

using engine::Vector3;

VerticesGroup::VerticesGroup(std::span<const Vector3> positions) {
    Vector3 sum;
    for (Vector3 p : positions) sum += p;
    // An empty span skips the division by zero.
    if (!positions.empty()) StartCenterPoint = sum / static_cast<float>(positions.size());
    CurrentCenterPoint = StartCenterPoint;
}

void VerticesGroup::AddVertex(int index, Vector3 vertex) { VerticesCenterOffset.push_back({index, vertex - StartCenterPoint}); }

} // namespace suspension
