#include "driving/car_damage.h"

#include <cmath>
#include <string>

#include "engine/input/input.h"

namespace driving {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kDefaultCollisionStrength = 50.0f;

// A rotation as three rows: one quaternion product per vertex costs twice the multiplies of this.
struct Rotation3 {
    Vector3 row0, row1, row2;
    explicit Rotation3(Quaternion q) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        row0 = {1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)};
        row1 = {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)};
        row2 = {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)};
    }
    Vector3 operator*(Vector3 v) const { return {dot(row0, v), dot(row1, v), dot(row2, v)}; }
};

// normalized(slerp(away, inwards, blend)). At the ends of the blend (0 is the default) the slerp is
// one of its two inputs, so the angle and the turn, most of a dent's cost per vertex, are skipped.
Vector3 pushDirection(Vector3 away, Vector3 inwards, float blend) {
    if (blend == 0) return engine::normalized(away);
    if (blend == 1) return engine::normalized(inwards);
    return engine::normalized(engine::slerp(away, inwards, blend));
}

} // namespace

void CarDamage::onStart() {
    meshfilters.clear();
    if (!MeshList.empty()) {
        meshfilters = MeshList;
    } else {
        for (engine::MeshFilter* filter : object().getComponentsInChildren<engine::MeshFilter>(false))
            meshfilters.push_back(filter);
    }
    sqrDemRange = demolutionRange * demolutionRange;

    originalMeshData.assign(meshfilters.size(), {});
    m_startNormals.assign(meshfilters.size(), {});
    for (size_t k = 0; k < meshfilters.size(); ++k) {
        engine::MeshFilter* filter = meshfilters[k].get();
        if (!filter) {
            engine::logWarning("DRIVING: " + object().path() + " CarDamage.MeshList." + std::to_string(k) +
                               " names no mesh filter; it is never dented");
            continue;
        }
        // Its own copy before anything is read: denting must not reach other cars sharing the model.
        const engine::Mesh& mesh = filter->mesh();
        originalMeshData[k].permaVerts = mesh.vertices();
        m_startNormals[k] = mesh.normals();
    }
}

void CarDamage::onFrame() {
    if (engine::Input::getKeyDown(engine::KeyCode::R)) Repair();
}

float CarDamage::collisionForce(const engine::Collision& collision) {
    if (collision.contacts.empty()) return 0;
    float strongest = maxCollisionStrength;
    if (!(strongest > 0) || !std::isfinite(strongest)) {
        if (!m_warnedStrength)
            engine::logWarning("DRIVING: " + object().path() + " CarDamage.maxCollisionStrength " +
                               engine::formatFloat(strongest) + " is not a positive speed; using " +
                               engine::formatFloat(kDefaultCollisionStrength));
        m_warnedStrength = true;
        strongest = kDefaultCollisionStrength;
    }
    Vector3 v = collision.relativeVelocity;
    v.y *= YforceDamp;
    const engine::ContactPoint& contact = collision.contacts.front();
    const Vector3 towardsCentre = engine::normalized(transform().position() - contact.point);
    const float strength = engine::length(v) * engine::dot(contact.normal, towardsCentre);
    return engine::clamp01(strength / strongest);
}

void CarDamage::onCollisionEnter(const engine::Collision& collision) {
    if (collision.contacts.empty()) return;
    OnMeshForce(collision.contacts.front().point, collisionForce(collision));
}

void CarDamage::OnMeshForce(engine::Vector4 originPosAndForce) {
    OnMeshForce({originPosAndForce.x, originPosAndForce.y, originPosAndForce.z}, originPosAndForce.w);
}

void CarDamage::OnMeshForce(Vector3 originPos, float force) {
    if (std::isnan(force)) {
        if (!m_warnedForce) engine::logWarning("DRIVING: " + object().path() + " CarDamage got a NaN force; using 0");
        m_warnedForce = true;
        force = 0;
    }
    force = engine::clamp01(force);
    const float blend = engine::clamp01(impactDirManipulator);
    const float range = sqrDemRange;
    const Vector3 ownScale = transform().localScale();
    const Vector3 centre = transform().position();
    const Rotation3 toCar(engine::inverse(transform().rotation()));

    for (const auto& ref : meshfilters) {
        engine::MeshFilter* filter = ref.get();
        if (!filter) continue;
        engine::Mesh& mesh = filter->mesh();
        std::vector<Vector3> verts = mesh.vertices();
        const Quaternion filterRotation = filter->transform().rotation();
        const Rotation3 toWorld(filterRotation);
        // A vertex sits at filter position + rotation x (vertex x scale). A rotation keeps lengths,
        // so the distance to the impact can be measured before rotating: against the impact point
        // brought into the mesh's frame once. Only the few vertices in range are rotated.
        const Vector3 impactInMesh = engine::inverse(filterRotation) * (originPos - filter->transform().position());
        for (Vector3& vertex : verts) {
            const Vector3 offset = engine::scale(vertex, ownScale) - impactInMesh;
            const float sqrDistance = engine::sqrLength(offset);
            // Strictly inside: a vertex exactly on the radius stays, as does everything when the
            // range is 0. No square root for the vertices out of range, which are nearly all.
            if (!(sqrDistance < range)) continue;
            const Vector3 fromImpact = toWorld * offset;
            const Vector3 world = originPos + fromImpact;
            const float falloff = engine::clamp01(sqrDistance / range);
            const float amount = maxMoveDelta * force * (1 - falloff);
            Vector3 towardsCentre = centre - world;
            towardsCentre.y = 0;
            const Vector3 dir = pushDirection(fromImpact, towardsCentre, blend);
            vertex += toCar * (dir * amount);
        }
        mesh.setVertices(std::move(verts));
        mesh.recalculateBounds();
    }
}

void CarDamage::Repair() {
    for (size_t k = 0; k < meshfilters.size() && k < originalMeshData.size(); ++k) {
        engine::MeshFilter* filter = meshfilters[k].get();
        if (!filter) continue;
        engine::Mesh& mesh = filter->mesh();
        const std::vector<Vector3>& start = originalMeshData[k].permaVerts;
        if (static_cast<size_t>(mesh.vertexCount()) != start.size()) {
            // Someone gave the filter another mesh since: the saved shape no longer fits it.
            engine::logWarning("DRIVING: " + filter->object().path() + " has " + std::to_string(mesh.vertexCount()) +
                               " vertices, its start shape " + std::to_string(start.size()) + "; left as it is");
            continue;
        }
        mesh.setVertices(start);
        // The normals it started with, exactly; recomputed only for a mesh that came without them.
        if (k < m_startNormals.size() && m_startNormals[k].size() == start.size())
            mesh.setNormals(m_startNormals[k]);
        else
            mesh.recalculateNormals();
        mesh.recalculateBounds();
    }
}

void CarDamage::operations(engine::OperationVisitor& o) {
    o("Repair", &CarDamage::Repair);
}

} // namespace driving
