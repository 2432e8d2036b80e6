#include "content/primitives.h"

#include <cmath>
#include <utility>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::SceneObject;
using engine::Vector3;

std::shared_ptr<engine::Material> solidMaterial(engine::Color color, float gloss, float metal) {
    auto m = std::make_shared<engine::Material>();
    m->setColor(color);
    m->setFloat("_Glossiness", gloss);
    m->setFloat("_Metallic", metal);
    return m;
}

const std::shared_ptr<engine::Mesh>& unitCube() {
    static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::cube(1.0f);
    return cube;
}

SceneObject& addMeshObject(std::string name, SceneObject& parent, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material, Vector3 position, Vector3 scale) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
    o.addComponent<engine::MeshFilter>(std::move(mesh));
    o.addComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

SceneObject& addBox(std::string name, SceneObject& parent, Vector3 position, Vector3 size,
                    std::shared_ptr<engine::Material> material) {
    return addMeshObject(std::move(name), parent, unitCube(), std::move(material), position, size);
}

SceneObject& addStaticBlock(std::string name, SceneObject* parent, Vector3 position, Vector3 size,
                            engine::Quaternion rotation, std::shared_ptr<engine::Material> material) {
    SceneObject& o = SceneObject::create(std::move(name), parent);
    o.setStatic(true);
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshFilter>(unitCube());
    o.addComponent<engine::MeshRenderer>(std::move(material));
    o.addComponent<engine::BoxCollider>();
    return o;
}

void addRamp(std::string name, SceneObject& parent, Vector3 start, float width, float length, float degrees,
             const std::shared_ptr<engine::Material>& material) {
    constexpr float kThickness = 0.4f;
    const float a = degrees * engine::kDeg2Rad;
    // Centre of the tilted slab so that its top face meets the ground at `start`.
    const Vector3 centre = start + Vector3{0, std::sin(a) * length * 0.5f - std::cos(a) * kThickness * 0.5f,
                                           std::cos(a) * length * 0.5f + std::sin(a) * kThickness * 0.5f};
    // A negative turn about x lifts the +z end.
    addStaticBlock(std::move(name), &parent, centre, {width, kThickness, length},
                   engine::Quaternion::fromEuler(-degrees, 0, 0), material);
}

} // namespace content
