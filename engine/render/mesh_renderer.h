// engine/render/mesh_renderer.h — what mesh an object shows, and with which materials.
#pragma once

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
    const Material* m_ownMaterial = nullptr; // the copy material() made; a replaced one is copied again
};

} // namespace engine
