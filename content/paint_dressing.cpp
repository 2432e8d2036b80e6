#include "content/paint_dressing.h"

#include "content/car_paint.h"

#include <cmath>
#include "content/primitives.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "paint/load_neon.h"

namespace content {

using engine::SceneObject;
using engine::Vector3;

namespace {

// Builders size a body either by its transform's scale over a unit box or by its mesh (a body at
// unit scale, so children such as the cabin are not stretched with it): the livery body, a unit box,
// is stretched over whatever box the built mesh spans, so it covers the same body either way.
struct FittedBody {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<const engine::PhysicsMesh> collider;
};

FittedBody fittedLiveryBody(const engine::Mesh* built) {
    const engine::Bounds box = built ? built->bounds() : engine::Bounds{{}, {0.5f, 0.5f, 0.5f}};
    const Vector3 size = box.size();
    auto fit = [&](Vector3 v) { return box.center + Vector3{v.x * size.x, v.y * size.y, v.z * size.z}; };
    auto mesh = std::make_shared<engine::Mesh>(*liveryBodyMesh());
    std::vector<Vector3> vertices = mesh->vertices();
    for (Vector3& v : vertices) v = fit(v);
    mesh->setVertices(std::move(vertices));
    mesh->recalculateBounds();
    auto collider = std::make_shared<engine::PhysicsMesh>(*liveryBodyCollider());
    for (Vector3& v : collider->vertices) v = fit(v);
    return {std::move(mesh), std::move(collider)};
}

// Returns the collider mesh matching the body shown.
std::shared_ptr<const engine::PhysicsMesh> showBody(SceneObject& body, const CarPaint& paint) {
    std::shared_ptr<const engine::PhysicsMesh> collider = liveryBodyCollider();
    if (auto* filter = body.getComponent<engine::MeshFilter>()) {
        FittedBody fitted = fittedLiveryBody(filter->sharedMesh.get());
        filter->sharedMesh = std::move(fitted.mesh);
        collider = std::move(fitted.collider);
    }
    if (auto* renderer = body.getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(paint.body);
    return collider;
}

// A projector under the body throwing the neon's glow on the ground; `length` and `width` of the car.
SceneObject& addNeon(SceneObject& root, const CarPaint& paint, float bottom, float length, float width) {
    SceneObject& neon = SceneObject::create("Neon", &root);
    neon.transform().setLocalPosition({0, bottom, 0});
    neon.transform().setLocalEulerAngles({90, 0, 0}); // looking down
    auto& projector = neon.addComponent<engine::Projector>();
    projector.material = paint.neon;
    projector.orthographic = true;
    projector.orthographicSize = length * 0.62f;
    projector.aspectRatio = width / length * 1.5f;
    projector.nearClipPlane = 0.01f;
    projector.farClipPlane = std::abs(bottom) + 0.8f;
    return neon;
}

engine::Text3D& addPlate(SceneObject& root, Vector3 at) {
    // The quad faces -z, out of the car's back, as the text does.
    addMeshObject("PlatePlate", root, engine::Mesh::quad(), plateMaterial(), at, {0.52f, 0.13f, 1});
    SceneObject& text = SceneObject::create("PlateText", &root);
    text.transform().setLocalPosition(at + Vector3{0, 0, -0.005f});
    auto& label = text.addComponent<engine::Text3D>();
    label.color = {0.05f, 0.05f, 0.08f, 1};
    label.characterSize = 0.09f;
    return label;
}

// The colour the builder gave the body: the catalogue's paint.
engine::Color builtPaint(SceneObject& root) {
    engine::Transform* body = root.transform().find("Body");
    auto* renderer = body ? body->object().getComponent<engine::MeshRenderer>() : nullptr;
    return renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->color() : engine::Color::white();
}

} // namespace

engine::Text3D& dressGarageCar(SceneObject& model, int car) {
    const CarPaint& paint = carPaint(car, builtPaint(model));
    if (engine::Transform* body = model.transform().find("Body")) {
        auto& collider = body->object().addComponent<engine::MeshCollider>();
        collider.sharedMesh = showBody(body->object(), paint);
    }
    if (engine::Transform* cabin = model.transform().find("Cabin"))
        if (auto* renderer = cabin->object().getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(paint.glass);
    static const std::shared_ptr<engine::Mesh> rim = engine::Mesh::sphere(0.5f, 10, 16);
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        if (engine::Transform* wheel = model.transform().find(name)) {
            const float side = wheel->localPosition().x < 0 ? -1.0f : 1.0f;
            addMeshObject("Rim", wheel->object(), rim, paint.wheel, {side * 0.12f, 0, 0}, {0.9f, 0.62f, 0.62f});
        }
    static const std::shared_ptr<engine::Material> floor = solidMaterial({0.16f, 0.16f, 0.18f, 1}, 0.35f);
    addMeshObject("Floor", model, engine::Mesh::plane(1, 1), floor, {0, 0.005f, 0}, {3.4f, 1, 5.6f});
    addNeon(model, paint, 0.34f, 4.2f, 1.8f);
    return addPlate(model, {0, 0.6f, -2.115f});
}

void dressDrivingCar(SceneObject& root, int car) {
    const CarPaint& paint = carPaint(car, builtPaint(root));
    engine::Transform* body = root.transform().find("Body");
    if (!body) return;
    auto* bodyRenderer = body->object().getComponent<engine::MeshRenderer>();
    const std::shared_ptr<engine::Material> built = bodyRenderer ? bodyRenderer->sharedMaterial() : nullptr;
    showBody(body->object(), paint);
    // Parts painted like the body (the hoods) take the shop's body material with it.
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>(true))
        if (built && r->sharedMaterial() == built) r->setSharedMaterial(paint.body);
    if (engine::Transform* cabin = root.transform().find("Cabin"))
        if (auto* renderer = cabin->object().getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(paint.glass);
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        if (engine::Transform* stock = root.transform().find(std::string(name) + "/Visual/Design0"))
            if (auto* renderer = stock->object().getComponent<engine::MeshRenderer>())
                renderer->setSharedMaterial(paint.wheel);

    const Vector3 size = body->localScale();
    SceneObject& neon = addNeon(root, paint, -size.y * 0.5f, size.z, size.x);
    auto& loader = root.addComponent<paint::LoadNeon>();
    loader.Neon = &neon;
    loader.CarNumber = car;
    root.addComponent<paint::Neon>().neon = &neon;

    if (engine::Transform* plate = root.transform().find("Plate")) {
        addMeshObject("PlatePlate", root, engine::Mesh::quad(), plateMaterial(),
                      plate->localPosition() + Vector3{0, 0, 0.004f}, {0.52f, 0.13f, 1});
    }
}

} // namespace content
