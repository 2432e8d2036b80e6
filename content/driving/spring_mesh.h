// content/driving/spring_mesh.h — a coil spring as a mesh: a round wire wound on a helix along +z.
//
// The wire runs from z = 0 to z = length (its outer surface touching both planes), with closed
// ends: the first and last closedTurns are wound tight (pitch one wire thickness), the active turns
// between share the rest of the length, the pitch easing from one to the other over half a turn.
// Each ring around the wire repeats its first vertex at its end, so uv wrap without a jump; both
// cut ends of the wire are capped. Normals, uv and bounds are set; tangents are not: no material
// of the game reads them, and a spring sheet keeps whatever streams the mesh has up to date every
// frame.
#pragma once

#include <memory>

#include "engine/render/mesh.h"

namespace content {

struct SpringMeshDef {
    float length = 0.4f;       // metres along +z
    float coilRadius = 0.055f; // helix radius, to the wire's centre
    float wireRadius = 0.008f;
    int activeTurns = 6;
    int closedTurns = 1; // at each end
    int segmentsPerTurn = 24;
    int sides = 8; // around the wire, at least 3
};

// (turns x segmentsPerTurn + 1) x (sides + 1) vertices along the wire, plus 2 x (sides + 2) for
// the caps. Counts below their minimum are raised to it; a length too short for the closed turns
// winds them tighter.
std::shared_ptr<engine::Mesh> springMesh(const SpringMeshDef& def = {});

} // namespace content
