#include "content/placeholder_car.h"

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace content {

namespace {

std::shared_ptr<engine::Material> solid(engine::Color color, float gloss) {
    auto m = std::make_shared<engine::Material>();
    m->setColor(color);
    m->setFloat("_Glossiness", gloss);
    return m;
}

engine::SceneObject& box(const char* name, engine::SceneObject& parent, const std::shared_ptr<engine::Mesh>& mesh,
                         std::shared_ptr<engine::Material> material, engine::Vector3 position, engine::Vector3 size) {
    engine::SceneObject& o = engine::SceneObject::create(name, &parent);
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshFilter>(mesh);
    o.addComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

} // namespace

engine::SceneObject& buildPlaceholderCar(const CarEntry& car, engine::SceneObject& parent) {
    // One unit cube scaled per piece; the meshes are shared, the paint is per car.
    static const std::shared_ptr<engine::Mesh> cube = engine::Mesh::cube(1.0f);
    static const std::shared_ptr<engine::Mesh> wheel = engine::Mesh::sphere(0.5f, 12, 16);
    static const std::shared_ptr<engine::Material> glass = solid({0.08f, 0.1f, 0.12f, 1}, 0.95f);
    static const std::shared_ptr<engine::Material> tyre = solid({0.05f, 0.05f, 0.05f, 1}, 0.2f);
    static const std::shared_ptr<engine::Material> dent = solid({0.3f, 0.28f, 0.26f, 1}, 0.1f);

    engine::SceneObject& root = engine::SceneObject::create(car.name, &parent);
    box("Body", root, cube, solid(car.paint, 0.9f), {0, 0.65f, 0}, {1.8f, 0.6f, 4.2f});
    box("Cabin", root, cube, glass, {0, 1.2f, -0.2f}, {1.5f, 0.5f, 2.0f});
    struct Wheel {
        const char* name;
        float x, z;
    };
    for (const Wheel& w : {Wheel{"WheelFL", -0.9f, 1.35f}, Wheel{"WheelFR", 0.9f, 1.35f},
                           Wheel{"WheelRL", -0.9f, -1.35f}, Wheel{"WheelRR", 0.9f, -1.35f}})
        box(w.name, root, wheel, tyre, {w.x, 0.35f, w.z}, {0.3f, 0.7f, 0.7f});

    engine::SceneObject& damage = box("Damage", root, cube, dent, {0.2f, 0.97f, 1.4f}, {1.2f, 0.08f, 1.1f});
    damage.transform().setLocalEulerAngles({6, 0, -4});
    damage.setActive(false);
    return root;
}

} // namespace content
