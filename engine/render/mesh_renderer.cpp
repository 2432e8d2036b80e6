/*
 * Gives an object its own mesh or material once mesh() or material() is called, and works out the
 * box it fills in the world. An own copy replaces the shared pointer in the same slot.
 * worldBounds() and sharedMaterial() therefore read whichever is current.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

Mesh& MeshFilter::mesh() {
    if (!m_owned) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        m_owned = true;
    }
    return *sharedMesh;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(material));
    else sharedMaterials.front() = std::move(material);
}

Material& MeshRenderer::material() {
    // The first slot counts as own only while it holds the very address of the last copy made
    // here; otherwise its material is copied.
    if (sharedMaterials.empty() || !sharedMaterials.front() || sharedMaterials.front().get() != m_ownMaterial) {
        auto own = sharedMaterial() ? std::make_shared<Material>(*sharedMaterial()) : std::make_shared<Material>();
        if (sharedMaterials.empty()) sharedMaterials.push_back(own);
        else sharedMaterials.front() = own;
        m_ownMaterial = own.get();
    }
    return *sharedMaterials.front();
}

Bounds MeshRenderer::worldBounds() const {
    const Transform& t = transform();
    const MeshFilter* filter = getComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return {t.position(), {}};
    const Bounds& b = filter->sharedMesh->bounds();
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: 5 gives +x, -y, +z. All eight corners are needed, since a
        // rotation can make any of them the extreme.
        Vector3 corner = b.center + Vector3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                            (i & 4) ? b.extents.z : -b.extents.z};
        Vector3 w = t.pointToWorld(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return Bounds::fromMinMax(lo, hi);
}

} // namespace engine
