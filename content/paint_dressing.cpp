#include "content/paint_dressing.h"

#include <cmath>
#include <string>

#include "content/car_paint.h"
#include "content/primitives.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "paint/load_neon.h"
#include "paint/paint_follower.h"

namespace content {

using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr int kRimSlot = 1; // the wheel designs' material slots: rubber, rim, barrel, accent

// The colour the builder gave the body: the catalogue's paint.
std::shared_ptr<engine::Material> builtPaint(SceneObject& root) {
    engine::Transform* body = root.transform().find("Body");
    auto* renderer = body ? body->object().getComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->sharedMaterial() : nullptr;
}

// The body keeps its shape and takes the livery's texture layout and the shop's body material.
void showBody(SceneObject& body, const CarPaint& paint) {
    if (auto* filter = body.getComponent<engine::MeshFilter>(); filter && filter->sharedMesh)
        filter->sharedMesh = withLiveryLayout(*filter->sharedMesh);
    if (auto* renderer = body.getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(paint.body);
}

// Every material slot under `root` (but the body's) painted as the body was takes the kit paint,
// which a follower keeps in the body's colour.
void paintKit(SceneObject& root, SceneObject& body, const std::shared_ptr<engine::Material>& built,
              const CarPaint& paint) {
    if (!built) return;
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>(true)) {
        if (&r->object() == &body) continue;
        for (auto& slot : r->sharedMaterials)
            if (slot == built) slot = paint.kit;
    }
    auto& follower = root.addComponent<paint::PaintFollower>();
    follower.Source = paint.body;
    follower.Targets = {paint.kit};
}

// The rim of every wheel design under the four wheel mounts: the shop's wheel colour.
void paintRims(SceneObject& root, const CarPaint& paint) {
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        if (engine::Transform* wheel = root.transform().find(name))
            for (engine::MeshRenderer* r : wheel->object().getComponentsInChildren<engine::MeshRenderer>(true))
                if (r->sharedMaterials.size() > kRimSlot) r->sharedMaterials[kRimSlot] = paint.wheel;
}

void paintGlass(engine::Transform* cabin, const CarPaint& paint) {
    if (!cabin) return;
    if (auto* renderer = cabin->object().getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(paint.glass);
}

// A projector under the body throwing the neon's glow on the ground; `length` and `width` of the car.
SceneObject& addNeon(SceneObject& parent, const CarPaint& paint, float bottom, float drop, float length, float width) {
    SceneObject& neon = SceneObject::create("Neon", &parent);
    neon.transform().setLocalPosition({0, bottom, 0});
    neon.transform().setLocalEulerAngles({90, 0, 0}); // looking down
    auto& projector = neon.addComponent<engine::Projector>();
    projector.material = paint.neon;
    projector.orthographic = true;
    projector.orthographicSize = length * 0.62f;
    projector.aspectRatio = width / length * 1.5f;
    projector.nearClipPlane = 0.01f;
    projector.farClipPlane = drop + 0.3f;
    return neon;
}

// The plate background facing -z, out of the car's back, as the plate text does.
void addPlateBackground(SceneObject& parent, Vector3 at) {
    addMeshObject("PlatePlate", parent, engine::Mesh::quad(), plateMaterial(), at, {0.52f, 0.13f, 1});
}

} // namespace

engine::Text3D& dressGarageCar(SceneObject& model, int car) {
    const std::shared_ptr<engine::Material> built = builtPaint(model);
    const CarPaint& paint = carPaint(car, built ? built->color() : engine::Color::white());
    engine::Transform* body = model.transform().find("Body");
    SceneObject& bodyObject = body ? body->object() : model;
    if (body) {
        showBody(bodyObject, paint);
        if (auto* filter = bodyObject.getComponent<engine::MeshFilter>(); filter && filter->sharedMesh)
            bodyObject.addComponent<engine::MeshCollider>().sharedMesh = colliderOf(*filter->sharedMesh);
        paintKit(model, bodyObject, built, paint);
    }
    paintGlass(model.transform().find("Body/Cabin") ? model.transform().find("Body/Cabin")
                                                    : model.transform().find("Cabin"),
               paint);
    paintRims(model, paint);

    static const std::shared_ptr<engine::Material> floor = solidMaterial({0.16f, 0.16f, 0.18f, 1}, 0.35f);
    addMeshObject("Floor", model, engine::Mesh::plane(1, 1), floor, {0, 0.005f, 0}, {3.4f, 1, 5.6f});
    // On the body, so they ride with it when the stance panel raises or lowers it.
    const engine::Bounds shape = body && bodyObject.getComponent<engine::MeshFilter>() &&
                                         bodyObject.getComponent<engine::MeshFilter>()->sharedMesh
                                     ? bodyObject.getComponent<engine::MeshFilter>()->sharedMesh->bounds()
                                     : engine::Bounds{{0, 0, 0}, {0.9f, 0.3f, 2.1f}};
    const float height = body ? body->localPosition().y : 0.65f;
    addNeon(bodyObject, paint, shape.min().y, height + shape.min().y, shape.size().z, shape.size().x);
    // Where the driving car carries it: behind the rear bumper, whichever is fitted.
    const Vector3 plateAt{0, shape.center.y - 0.05f, shape.min().z - 0.22f};
    addPlateBackground(bodyObject, plateAt);
    SceneObject& text = SceneObject::create("PlateText", &bodyObject);
    text.transform().setLocalPosition(plateAt + Vector3{0, 0, -0.005f});
    auto& label = text.addComponent<engine::Text3D>();
    label.color = {0.05f, 0.05f, 0.08f, 1};
    label.characterSize = 0.09f;
    return label;
}

void dressDrivingCar(SceneObject& root, int car) {
    engine::Transform* body = root.transform().find("Body");
    if (!body) return;
    const std::shared_ptr<engine::Material> built = builtPaint(root);
    const CarPaint& paint = carPaint(car, built ? built->color() : engine::Color::white());
    showBody(body->object(), paint);
    paintKit(root, body->object(), built, paint);
    paintGlass(root.transform().find("Cabin"), paint);
    paintRims(root, paint);

    auto* filter = body->object().getComponent<engine::MeshFilter>();
    const engine::Bounds shape =
        filter && filter->sharedMesh ? filter->sharedMesh->bounds() : engine::Bounds{{0, 0, 0}, {0.9f, 0.3f, 2.1f}};
    // The wheels reach about 0.6 m below the body's middle; the glow needs the ground below that.
    SceneObject& neon = addNeon(root, paint, shape.min().y, 0.45f, shape.size().z, shape.size().x);
    auto& loader = root.addComponent<paint::LoadNeon>();
    loader.Neon = &neon;
    loader.CarNumber = car;
    root.addComponent<paint::Neon>().neon = &neon;

    if (engine::Transform* plate = root.transform().find("Plate"))
        addPlateBackground(root, plate->localPosition() + Vector3{0, 0, 0.004f});
}

} // namespace content
