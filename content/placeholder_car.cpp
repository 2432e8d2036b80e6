#include "content/placeholder_car.h"

#include <memory>

#include "content/primitives.h"

namespace content {


engine::SceneObject& buildPlaceholderCar(const CarEntry& car, engine::SceneObject& parent) {
    // One unit cube scaled per piece; the meshes are shared, the paint is per car.
    static const std::shared_ptr<engine::Mesh> wheel = engine::Mesh::sphere(0.5f, 12, 16);
    static const std::shared_ptr<engine::Material> glass = solidMaterial({0.08f, 0.1f, 0.12f, 1}, 0.95f);
    static const std::shared_ptr<engine::Material> tyre = solidMaterial({0.05f, 0.05f, 0.05f, 1}, 0.2f);
    static const std::shared_ptr<engine::Material> dent = solidMaterial({0.3f, 0.28f, 0.26f, 1}, 0.1f);

    engine::SceneObject& root = engine::SceneObject::create(car.name, &parent);
    addBox("Body", root, {0, 0.65f, 0}, {1.8f, 0.6f, 4.2f}, solidMaterial(car.paint, 0.9f));
    addBox("Cabin", root, {0, 1.2f, -0.2f}, {1.5f, 0.5f, 2.0f}, glass);
    struct Wheel {
        const char* name;
        float x, z;
    };
    for (const Wheel& w : {Wheel{"WheelFL", -0.9f, 1.35f}, Wheel{"WheelFR", 0.9f, 1.35f},
                           Wheel{"WheelRL", -0.9f, -1.35f}, Wheel{"WheelRR", 0.9f, -1.35f}})
        addMeshObject(w.name, root, wheel, tyre, {w.x, 0.35f, w.z}, {0.3f, 0.7f, 0.7f});

    engine::SceneObject& damage = addBox("Damage", root, {0.2f, 0.97f, 1.4f}, {1.2f, 0.08f, 1.1f}, dent);
    damage.transform().setLocalEulerAngles({6, 0, -4});
    damage.setActive(false);
    return root;
}

} // namespace content
