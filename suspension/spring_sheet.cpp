/*
 * Bends a spring mesh on the CPU so that one end follows a target transform. onStart copies the
 * rest vertices, cuts them into slabs and fixes each slab's fraction; onLateFrame turns the
 * target's displacement from rest into new vertices. They share Vertices, VerticesGroups and
 * m_ready, and onLateFrame does nothing until onStart has run to its end. StartTargetPosition must
 * already hold the rest point, since onStart does not set it.
 */
#include "suspension/spring_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "suspension/spring_slabs.h"

namespace suspension {

using engine::Transform;
using engine::Vector3;

void SpringSheet::computedFields(engine::FieldVisitor& v) {
    v.visit("TargetPosition", engine::property<&SpringSheet::TargetPosition>(*this));
    v.visit("TargetPositionInLocalSpace", engine::property<&SpringSheet::TargetPositionInLocalSpace>(*this));
    v.visit("DiffTargetPosition", engine::property<&SpringSheet::DiffTargetPosition>(*this));
}

void SpringSheet::operations(engine::OperationVisitor& o) { o("UpdateStartPosition", &SpringSheet::UpdateStartPosition); }

engine::Mesh* SpringSheet::Mesh() const {
    const engine::MeshFilter* filter = MeshFilter.get();
    // Only a mesh the filter owns is handed out, so a mesh shared with other objects is not
    // deformed through here.
    return filter && filter->ownsMesh() ? filter->sharedMesh.get() : nullptr;
}

Vector3 SpringSheet::TargetPosition() const {
    const Transform* target = TargetTransform.get();
    // Without a target the point is this object's own position, the local origin, so
    // DiffTargetPosition is then minus StartTargetPosition, not zero.
    return target ? target->pointToWorld(OffsetTargetPosition) : transform().position();
}

Vector3 SpringSheet::TargetPositionInLocalSpace() const { return transform().pointToLocal(TargetPosition()); }

Vector3 SpringSheet::DiffTargetPosition() const { return TargetPositionInLocalSpace() - StartTargetPosition; }

void SpringSheet::UpdateStartPosition() {
    const Transform* target = TargetTransform.get();
    if (!m_missingTarget.check(target, *this, "no TargetTransform to take the rest position from")) return;
    StartTargetPosition = transform().pointToLocal(target->position() + OffsetTargetPosition);
}

// Each call in onStart comes before m_ready is set, so a failed start also leaves onLateFrame
// idle.
void SpringSheet::fail(const std::string& why) {
    engine::logError("SUSPENSION: " + object().path() + " SpringSheet: " + why);
    setEnabled(false);
}

void SpringSheet::onStart() {
    m_ready = false;
    // Cleared so that a repeated start writes the mesh again even if the displacement is the same
    // as before.
    m_written = false;
    engine::MeshFilter* filter = getComponent<engine::MeshFilter>();
    MeshFilter = filter;
    if (!filter || !filter->sharedMesh) return fail("no mesh on this object to deform");
    const engine::Mesh& mesh = filter->mesh();

    Vertices = mesh.vertices();
    VerticesGroups.clear();
    const bool finite = std::all_of(Vertices.begin(), Vertices.end(), [](Vector3 p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    if (!finite) return fail("the mesh has positions that are not finite; the spring stays as it is");
    float thickness = MaxZDistBetweenVertices;
    // Written as a negation so that NaN is caught along with negative values: NaN >= 0 is false.
    if (!(thickness >= 0)) {
        // A negative slab takes not even its first vertex, and the cut would never end.
        engine::logWarning("SUSPENSION: " + object().path() + " SpringSheet: MaxZDistBetweenVertices " +
                           engine::formatFloat(thickness) + " is not a thickness; cutting with 0");
        thickness = 0;
    }
    VerticesGroups = cutIntoSlabs(Vertices, thickness);

    if (!TargetTransform) return fail("no TargetTransform to follow; the spring stays at rest");
    // Fractions use the target's position at this moment, not StartTargetPosition. Slabs 0.2 and
    // 0.8 away get 1 - 0.2 / 0.8 = 0.75 and 0. An empty mesh also returns false, hence the second
    // test, which keeps it from warning.
    if (!computeFractions(VerticesGroups, TargetPositionInLocalSpace()) && !VerticesGroups.empty())
        engine::logWarning("SUSPENSION: " + object().path() +
                           " SpringSheet: every slab centre lies on the target point; the spring will not deform");
    // Tangents are kept in step when the mesh has them; a mesh without (the game's springs: no
    // material of theirs reads tangents) is spared two thirds of the frame's work.
    m_keepTangents = mesh.tangents().size() == Vertices.size() && mesh.uv().size() == Vertices.size();
    m_ready = true;
}

void SpringSheet::onLateFrame() {
    if (!m_ready) return;
    engine::Mesh* mesh = Mesh();
    // Slab indices were taken from Vertices at start, so a mesh with another vertex count no
    // longer matches them.
    const bool sameMesh = mesh && mesh->vertexCount() == static_cast<int>(Vertices.size());
    if (!m_missingTarget.check(TargetTransform && sameMesh, *this,
                               "its target or its mesh changed since start; the spring keeps its last shape"))
        return;
    const Vector3 displacement = DiffTargetPosition();
    if (m_written && displacement == m_lastDisplacement) return;
    // Positions are rebuilt from the rest centres and offsets, not from the last frame's, so
    // rounding errors do not build up.
    deformSlabs(VerticesGroups, displacement, Vertices);
    mesh->writeVertices(Vertices);
    mesh->recalculateNormals();
    if (m_keepTangents) mesh->recalculateTangents();
    // The renderer culls by these bounds: a spring stretched past its rest box must not vanish.
    mesh->recalculateBounds();
    m_lastDisplacement = displacement;
    m_written = true;
}

} // namespace suspension
