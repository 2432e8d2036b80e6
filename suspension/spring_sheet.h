// suspension/spring_sheet.h — a spring mesh that follows the suspension: one end stays, the other
// follows a target point, and everything between stretches or compresses in proportion.
//
// Start: MeshFilter = the filter on this object, whose own copy of the mesh becomes the working
// mesh (springs sharing one generated mesh each deform their own); the mesh is cut into slabs
// across its local z, MaxZDistBetweenVertices thick (spring_slabs.h); each slab gets its fraction
// from its distance to the target point as it is then (computeFractions).
// Late frame: every vertex = its rest position + DiffTargetPosition x its slab's fraction; the mesh
// takes the new positions, then its normals, its tangents (when it came with them) and its bounds
// are recalculated.
// A frame whose displacement equals the last one's leaves the mesh as it is: the positions would
// come out the same. Nothing is allocated after the first frame.
//
// All positions are the spring object's local coordinates, which are the mesh's. Slabs, fractions
// and rest offsets are fixed at start: later changes to MaxZDistBetweenVertices or the mesh have
// no effect.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "suspension/missing_reference.h"
#include "suspension/vertices_group.h"

namespace suspension {

class SpringSheet final : public engine::Component {
    ENGINE_COMPONENT(SpringSheet)

    ENGINE_FIELD(engine::Ref<engine::Transform>, TargetTransform); // the piece the moving end follows
    ENGINE_FIELD(engine::Vector3, OffsetTargetPosition);           // target point, TargetTransform's coordinates
    ENGINE_FIELD(float, MaxZDistBetweenVertices) = 0.1f;           // slab thickness along local z, >= 0
    // The target point at rest, local; scene data (UpdateStartPosition computes one).
    ENGINE_FIELD(engine::Vector3, StartTargetPosition);
    ENGINE_FIELD(std::vector<engine::Vector3>, Vertices); // working copy, written to the mesh every frame
    ENGINE_FIELD(engine::Ref<engine::MeshFilter>, MeshFilter);      // taken at start
    ENGINE_FIELD(std::vector<VerticesGroup>, VerticesGroups);       // the slabs, in increasing z

    // The working mesh; null before start or without a filter.
    engine::Mesh* Mesh() const;
    // OffsetTargetPosition in TargetTransform's local coordinates, as a world position.
    engine::Vector3 TargetPosition() const;
    engine::Vector3 TargetPositionInLocalSpace() const;
    // TargetPositionInLocalSpace - StartTargetPosition: the target's displacement from rest.
    engine::Vector3 DiffTargetPosition() const;

    // StartTargetPosition = (TargetTransform's world position + OffsetTargetPosition, added in world
    // axes) in local coordinates. For a rotated or scaled target with an offset this differs from
    // TargetPositionInLocalSpace, which takes the offset in the target's own axes: at rest each slab
    // is then shifted by the difference times its fraction.
    void UpdateStartPosition();

    // "TargetPosition", "TargetPositionInLocalSpace" and "DiffTargetPosition", read-only.
    void computedFields(engine::FieldVisitor& v);
    void operations(engine::OperationVisitor& o) override;
    void onStart() override;
    void onLateFrame() override;

private:
    void fail(const std::string& why);

    bool m_ready = false;        // started with slabs to move
    bool m_keepTangents = false; // the mesh came with tangents (and uv to make them from)
    bool m_written = false;
    engine::Vector3 m_lastDisplacement;
    MissingReference m_missingTarget;
};

} // namespace suspension
