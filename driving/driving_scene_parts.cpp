/*
 * Creates the driving scene's objects and wires their components to each other by reference. Call
 * order follows from the parameters: the spawner exists before the pause panel whose buttons bind
 * to it, the dashboard before the zone panels that hang under its object, and a panel before the
 * zone that shows it. Both kinds of zone go through one helper, so their layer and trigger set-up
 * cannot drift apart.
 */
#include "driving/driving_scene_parts.h"

#include "driving/driving_layers.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"

namespace driving {

using engine::SceneObject;
using engine::Vector3;

namespace {

// The chase view's data. The rates are far above the component's defaults on purpose: at 0.8 per
// second the rig would trail a car doing 100 km/h by some 35 m; at these it trails by about 4 m,
// enough to feel the speed without losing the car.
constexpr float kRigPositionRate = 6.0f;
constexpr float kRigRotationRate = 4.0f;
constexpr Vector3 kCameraOffset{0, 2.3f, -6.2f}; // behind and above the car's origin
constexpr Vector3 kLookAt{0, 0.9f, 4.0f};        // a point ahead of the car, roof height

SceneObject& addZone(std::string name, Vector3 centre, Vector3 size) {
    SceneObject& zone = SceneObject::create(std::move(name));
    zone.setStatic(true);
    zone.setLayer(kTriggerZoneLayer);
    // The centre goes into the transform and the extent into the collider, so the object's scale
    // plays no part.
    zone.transform().setPosition(centre);
    auto& trigger = zone.addComponent<engine::BoxCollider>();
    trigger.size = size;
    trigger.isTrigger = true;
    // Repeated for each zone, which is harmless, so a scene with zones has the rule without its
    // builder asking for it.
    keepCrashSensorsOutOfZones();
    return zone;
}

} // namespace

CarSpawner& addCarSpawner(Vector3 position, std::vector<engine::ObjectRef> cars) {
    SceneObject& spawnerObject = SceneObject::create("Spawner");
    spawnerObject.transform().setPosition(position);
    auto& spawner = spawnerObject.addComponent<CarSpawner>();
    spawner.ObjSelected = std::move(cars);
    return spawner;
}

void addPausePanel(CarSpawner& spawner, const std::string& garageScene) {
    SceneObject& canvasObject = SceneObject::create("PauseCanvas");
    canvasObject.addComponent<engine::Canvas>().sortOrder = 10; // over the driving read-outs
    SceneObject& panel = engine::addStretched("PausePanel", canvasObject);
    panel.addComponent<engine::Image>().color = {0, 0, 0, 0.55f};
    engine::addLabel("Title", panel, {0.5f, 0.5f}, {400, 80}, {0, -120}, "Paused", 48);
    // Buttons reach the spawner's operations by string name, so these strings must match the names
    // CarSpawner registers. Each button is 64 high and they sit 90 apart, which leaves a gap of
    // 26.
    engine::addButton("Resume", panel, {0.5f, 0.5f}, {260, 64}, {0, 0}, "Resume")
        .onClick.push_back(engine::bind(spawner, "PauseTheGame"));
    engine::addButton("Garage", panel, {0.5f, 0.5f}, {260, 64}, {0, 90}, "Garage")
        .onClick.push_back(engine::bind(spawner, "Back", garageScene));
    // Only the panel is switched off, not its canvas, and the panel is also what the spawner
    // receives as PauseUI.
    panel.setActive(false);
    spawner.PauseUI = &panel;
}

ChaseCamera addChaseCamera(Vector3 position, float farClipPlane) {
    SceneObject& rigObject = SceneObject::create("CameraRig");
    rigObject.transform().setPosition(position);
    auto& rig = rigObject.addComponent<SmartCameraController>();
    rig.PositionLerpTime = kRigPositionRate;
    rig.RotationLerpTime = kRigRotationRate;

    SceneObject& cameraObject = SceneObject::create("Main Camera", &rigObject);
    cameraObject.transform().setLocalPosition(kCameraOffset);
    // Both points are in the rig's space, so their difference is a local direction: (0, -1.4,
    // 10.2), a view tilted about 8 degrees down.
    cameraObject.transform().setLocalRotation(engine::Quaternion::lookRotation(kLookAt - kCameraOffset));
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.isMain = true;
    camera.farClipPlane = farClipPlane;
    auto& shake = cameraObject.addComponent<CameraShake>();
    shake.CameraController = &rig;
    return {rig, shake};
}

UIdashboard& addDashboard() {
    SceneObject& hud = SceneObject::create("HUD");
    hud.addComponent<engine::Canvas>(); // under the pause panel (sort order 10)
    auto& dashboard = hud.addComponent<UIdashboard>();

    // Shares its anchor, height and vertical offset with the Speed label and is 30 wider, so move
    // or resize the two together.
    SceneObject& backdrop = engine::addPlaced("SpeedBackdrop", hud, {1, 1}, {290, 84}, {-170, -62});
    backdrop.addComponent<engine::Image>().color = {0.05f, 0.06f, 0.08f, 0.6f};
    engine::Text& speed = engine::addLabel("Speed", hud, {1, 1}, {260, 84}, {-180, -62}, speedText(0), 52);
    speed.alignment = engine::TextAlignment::Right;
    dashboard.speed = &speed;

    engine::Text& keys = engine::addLabel("Keys", hud, {0, 1}, {620, 34}, {330, -32},
                                          "W/S drive   A/D steer   B look back   R repair   Esc pause", 20);
    keys.alignment = engine::TextAlignment::Left;
    keys.color = {1, 1, 1, 0.7f};
    return dashboard;
}

SceneObject& addZonePanel(UIdashboard& hud, std::string name, std::string message) {
    // A child of the HUD object, so it shares that canvas and lies under the pause panel as well.
    SceneObject& panel = engine::addPlaced(std::move(name), hud.object(), {0.5f, 0}, {560, 70}, {0, 90});
    panel.addComponent<engine::Image>().color = engine::kWidgetStyle.panel;
    engine::addLabel("Message", panel, {0.5f, 0.5f}, {540, 60}, {0, 0}, std::move(message), 32);
    // ShowUI hides its object at start too; doing it here keeps a panel hidden even before a zone
    // is attached.
    panel.setActive(false);
    return panel;
}

ShowUI& addPlayerZone(std::string name, Vector3 centre, Vector3 size, SceneObject& panel) {
    auto& zone = addZone(std::move(name), centre, size).addComponent<ShowUI>();
    // Give each zone its own panel: leaving one zone hides the panel even while another zone
    // sharing it is still occupied.
    zone.uiObject = &panel;
    return zone;
}

ShowUI1& addJatuhZone(std::string name, Vector3 centre, Vector3 size, SceneObject& panel) {
    auto& zone = addZone(std::move(name), centre, size).addComponent<ShowUI1>();
    zone.uiObject = &panel;
    return zone;
}

} // namespace driving
