// engine/render/mesh_renderer.h — what mesh an object shows, and with which materials.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter final : public Component {
    ENGINE_COMPONENT(MeshFilter)

    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}
    // A copied filter shares the mesh until it asks for its own.
    MeshFilter(const MeshFilter& other) : Component(other) { ENGINE_COPY_FIELDS(other); }

    // The mesh as shared with every other filter holding it; changing it changes them all.
    ENGINE_FIELD(std::shared_ptr<Mesh>, sharedMesh);

    // This filter's own mesh: on the first call a copy of sharedMesh (an empty mesh when there is
    // none) replaces sharedMesh, so later changes (dents) touch only this object.
    Mesh& mesh();
    bool ownsMesh() const { return m_owned; }

private:
    bool m_owned = false;
};

class MeshRenderer final : public Component {
    ENGINE_COMPONENT(MeshRenderer)

    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) : sharedMaterials{std::move(material)} {}
    // A copy shares the materials until it asks for its own.
    MeshRenderer(const MeshRenderer& other) : Component(other) { ENGINE_COPY_FIELDS(other); }

    // One per sub-mesh; a sub-mesh without a material is drawn with the last one.
    ENGINE_FIELD(std::vector<std::shared_ptr<Material>>, sharedMaterials);
    ENGINE_FIELD(bool, castShadows) = true;
    ENGINE_FIELD(bool, receiveShadows) = true;

    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material (made on the first call), so a change shows
    // on this object alone. A renderer without materials gets a new standard material.
    Material& material();

    // World-space box around the mesh of the object's MeshFilter; empty at the object's position
    // without one.
    Bounds worldBounds() const;

private:
    friend class DrawList;

    // The draw list's world box of this renderer (engine/render/draw_list.cpp), kept while the
    // transform's pose and the mesh's box stay as they were: most of a scene stands still, and
    // deriving the box of twenty thousand renderers every frame was much of the list's work.
    struct DrawCache {
        uint64_t poseVersion = 0; // the Transform::worldPoseVersion() it was made at; 0 = never
        Bounds localBounds;       // the mesh box it was made from
        Bounds worldBounds;
    };

    const Material* m_ownMaterial = nullptr; // the copy material() made; a replaced one is copied again
    mutable DrawCache m_drawCache;           // a copy starts without: its transform is another
};

} // namespace engine
