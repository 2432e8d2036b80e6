/*
 * Builds a coil spring as a round wire swept along a helix about the z axis. It first integrates a
 * varying pitch into one height per ring, then places a circle of vertices square to the wire at
 * each step, joins neighbouring circles into a tube and closes both ends. The heights must be
 * final before the sweep, because each ring takes its direction from its neighbours' heights. The
 * caps reuse the centres and frames the sweep stored.
 */
#include "content/driving/spring_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

using engine::Vector2;
using engine::Vector3;

namespace {

// Share of the active pitch at turn t: 0 in the closed ends, 1 between, eased over half a turn.
float activeShare(float t, float closed, float total) {
    // Measuring from the nearer end makes both ends alike. With one closed turn the share is 0 at
    // 0.75 turns, a half at 1 and 1 from 1.25 turns.
    const float fromEnd = std::min(t, total - t);
    return engine::smoothStep(0, 1, (fromEnd - (closed - 0.25f)) / 0.5f);
}

} // namespace

std::shared_ptr<engine::Mesh> springMesh(const SpringMeshDef& in) {
    SpringMeshDef def = in;
    def.activeTurns = std::max(1, def.activeTurns);
    def.closedTurns = std::max(0, def.closedTurns);
    // Three is the least that works here: with two segments a ring's neighbours would lie a full
    // turn apart, and their difference would lose the sideways part of the wire's direction.
    def.segmentsPerTurn = std::max(3, def.segmentsPerTurn);
    def.sides = std::max(3, def.sides);
    const int turns = def.activeTurns + 2 * def.closedTurns;
    const int rings = turns * def.segmentsPerTurn + 1;
    const float r = def.wireRadius;

    // Heights of the wire's centre: integrate the eased pitch, then scale so the wire spans the
    // length exactly (whatever the easing took from the closed turns).
    const float span = std::max(0.0f, def.length - 2 * r);
    // For length 10, wire radius 0.5, one closed turn at each end and five active ones, the span
    // is 9 and the active pitch (9 - 2) / 5 = 1.4. A spring too short for that falls back to
    // touching coils, which the scaling below squeezes into the span.
    const float closedPitch = 2 * r; // coils touching
    const float activePitch = std::max(closedPitch, (span - 2.0f * static_cast<float>(def.closedTurns) * closedPitch) /
                                                        static_cast<float>(def.activeTurns));
    std::vector<float> height(static_cast<size_t>(rings), 0.0f);
    const float dt = 1.0f / static_cast<float>(def.segmentsPerTurn);
    for (int i = 1; i < rings; ++i) {
        // Sampling the pitch at the middle of each step keeps the sum symmetric from both ends.
        const float t = (static_cast<float>(i) - 0.5f) * dt;
        const float share = activeShare(t, static_cast<float>(def.closedTurns), static_cast<float>(turns));
        height[static_cast<size_t>(i)] = height[static_cast<size_t>(i) - 1] + dt * (closedPitch + share * (activePitch - closedPitch));
    }
    // The sum is zero when both the wire radius and the span are zero; dividing by 1 then keeps
    // the heights finite.
    const float top = height.back() > 0 ? height.back() : 1.0f;
    // Centres run from r to length - r, leaving room for the wire's own thickness at both ends.
    for (float& h : height) h = r + h / top * span;

    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    const int ring = def.sides + 1;
    std::vector<Vector3> centres, tangents, outs, ups;
    for (int i = 0; i < rings; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) * dt;
        const Vector3 radial{std::cos(a), std::sin(a), 0};
        const Vector3 centre = radial * def.coilRadius + Vector3{0, 0, height[static_cast<size_t>(i)]};
        // The end rings have one neighbour only, so the clamped index gives them a one-sided
        // difference.
        const size_t prev = static_cast<size_t>(std::max(0, i - 1)), next = static_cast<size_t>(std::min(rings - 1, i + 1));
        const float ap = 2 * engine::kPi * static_cast<float>(prev) * dt, an = 2 * engine::kPi * static_cast<float>(next) * dt;
        const Vector3 along = engine::normalized(Vector3{def.coilRadius * (std::cos(an) - std::cos(ap)),
                                                         def.coilRadius * (std::sin(an) - std::sin(ap)),
                                                         height[next] - height[prev]});
        // The ring's frame: out from the spring's axis (square to the wire) and the third axis.
        const Vector3 out = engine::normalized(radial - along * engine::dot(radial, along));
        const Vector3 up = engine::cross(out, along);
        centres.push_back(centre);
        tangents.push_back(along);
        outs.push_back(out);
        ups.push_back(up);
        for (int s = 0; s < ring; ++s) {
            // The modulo puts the ring's last vertex exactly on its first, so the seam has no gap
            // while u still runs from 0 to 1.
            const float b = 2 * engine::kPi * static_cast<float>(s % def.sides) / static_cast<float>(def.sides);
            const Vector3 n = out * std::cos(b) + up * std::sin(b);
            vertices.push_back(centre + n * r);
            normals.push_back(n);
            uv.push_back({static_cast<float>(s) / static_cast<float>(def.sides), static_cast<float>(i) * dt});
        }
    }
    for (int i = 0; i + 1 < rings; ++i) {
        for (int s = 0; s < def.sides; ++s) {
            const int a = i * ring + s, b = a + 1, c = a + ring, d = c + 1;
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    }
    // Caps: a fan over each cut end, facing along the wire away from it.
    for (int end = 0; end < 2; ++end) {
        const size_t i = end == 0 ? 0 : static_cast<size_t>(rings - 1);
        const Vector3 facing = tangents[i] * (end == 0 ? -1.0f : 1.0f);
        const int centre = static_cast<int>(vertices.size());
        // The caps need their own vertices, since their normals point along the wire and the
        // tube's point out of it.
        vertices.push_back(centres[i]);
        normals.push_back(facing);
        uv.push_back({0.5f, 0.5f});
        for (int s = 0; s <= def.sides; ++s) {
            const float b = 2 * engine::kPi * static_cast<float>(s % def.sides) / static_cast<float>(def.sides);
            vertices.push_back(centres[i] + (outs[i] * std::cos(b) + ups[i] * std::sin(b)) * r);
            normals.push_back(facing);
            uv.push_back({0.5f + 0.5f * std::cos(b), 0.5f + 0.5f * std::sin(b)});
        }
        for (int s = 0; s < def.sides; ++s) {
            // No wrap is needed, because the rim holds sides + 1 vertices.
            const int a = centre + 1 + s, b = a + 1;
            if (end == 0)
                triangles.insert(triangles.end(), {centre, a, b});
            else
                triangles.insert(triangles.end(), {centre, b, a});
        }
    }

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Spring";
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateBounds();
    return mesh;
}

} // namespace content
