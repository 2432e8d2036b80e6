#include "content/placeholder_car.h"

#include <memory>

#include "content/mesh_builder.h"
#include "content/primitives.h"
#include "engine/render/mesh_renderer.h"

namespace content {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr Vector3 kBodySize{1.8f, 0.6f, 4.2f};
constexpr float kBodyY = 0.65f;
constexpr Vector3 kCabinSize{1.5f, 0.5f, 2.0f};
constexpr Vector3 kCabinAt{0, 0.55f, -0.2f}; // on the body, from its centre
constexpr float kWheelRadius = 0.35f;
constexpr float kWheelWidth = 0.25f;

// A half turn about (0, 1, -1): local x becomes the car's -x, local y its -z, local z its -y. Under
// it, a turn about the wheel's local y tilts its top across the car (camber) and a shift along local
// x moves the wheel out on the left; the right wheels use the same mount, so the stance panel's
// mirrored signs move both sides alike.
Quaternion wheelMount() {
    return Quaternion::angleAxis(180, engine::normalized(Vector3{0, 1, -1}));
}

const std::shared_ptr<engine::Mesh>& bodyMesh() {
    // Built at its size rather than a scaled cube: the cabin rides on the body as a child.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder b;
        b.box({}, kBodySize);
        return b.build("PlaceholderBody");
    }();
    return mesh;
}

} // namespace

PlaceholderCar buildPlaceholderCar(const CarEntry& car, const CarTuning& tuning, SceneObject& parent) {
    static const std::shared_ptr<engine::Material> glass = solidMaterial({0.08f, 0.1f, 0.12f, 1}, 0.95f);
    static const std::shared_ptr<engine::Material> dent = solidMaterial({0.3f, 0.28f, 0.26f, 1}, 0.1f);

    PlaceholderCar model;
    SceneObject& root = SceneObject::create(car.name, &parent);
    model.root = &root;

    const auto paint = solidMaterial(car.paint, 0.9f);
    SceneObject& body = SceneObject::create("Body", &root);
    body.transform().setLocalPosition({0, kBodyY, 0});
    body.addComponent<engine::MeshFilter>(bodyMesh());
    body.addComponent<engine::MeshRenderer>(paint);
    addBox("Cabin", body, kCabinAt, kCabinSize, glass);
    model.body = &body.transform();

    SceneObject& kit = SceneObject::create("Tuning", &root);
    model.tuning = &kit.transform();
    const BodyShape shape{{0, kBodyY, 0}, kBodySize, Vector3{0, kBodyY, 0} + kCabinAt, kCabinSize};
    model.kit = addBodyKitParts(kit, shape, tuning.bodyStyles(), kitMaterials(paint));

    struct Wheel {
        const char* name;
        float x, z;
    };
    const Wheel wheels[4] = {
        {"WheelFL", -0.82f, 1.35f}, {"WheelFR", 0.82f, 1.35f}, {"WheelRL", -0.82f, -1.35f}, {"WheelRR", 0.82f, -1.35f}};
    const std::vector<int> designs = tuning.wheelStyles();
    for (int w = 0; w < 4; ++w) {
        SceneObject& mount = SceneObject::create(wheels[w].name, &root);
        mount.transform().setLocalPosition({wheels[w].x, kWheelRadius, wheels[w].z});
        mount.transform().setLocalRotation(wheelMount());
        SceneObject& stance = SceneObject::create("Stance", &mount);
        model.wheels[static_cast<size_t>(w)] = &stance.transform();
        // Undoes the mount, so the designs are built in the car's own axes.
        SceneObject& upright = SceneObject::create("Designs", &stance);
        upright.transform().setLocalRotation(engine::inverse(wheelMount()));
        model.wheelDesigns[static_cast<size_t>(w)] =
            addWheelDesigns(upright, kWheelRadius, kWheelWidth, wheels[w].x < 0 ? -1.0f : 1.0f, designs);
    }

    SceneObject& damage = addBox("Damage", root, {0.2f, 0.97f, 1.4f}, {1.2f, 0.08f, 1.1f}, dent);
    damage.transform().setLocalEulerAngles({6, 0, -4});
    damage.setActive(false);
    return model;
}

} // namespace content
