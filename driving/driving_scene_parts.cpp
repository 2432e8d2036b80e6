#include "driving/driving_scene_parts.h"

#include "driving/follow_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"

namespace driving {

using engine::SceneObject;

CarSpawner& addCarSpawner(engine::Vector3 position, std::vector<engine::ObjectRef> cars) {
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
    engine::addButton("Resume", panel, {0.5f, 0.5f}, {260, 64}, {0, 0}, "Resume")
        .onClick.push_back(engine::bind(spawner, "PauseTheGame"));
    engine::addButton("Garage", panel, {0.5f, 0.5f}, {260, 64}, {0, 90}, "Garage")
        .onClick.push_back(engine::bind(spawner, "Back", garageScene));
    panel.setActive(false);
    spawner.PauseUI = &panel;
}

void addFollowCamera(engine::Vector3 position, float farClipPlane) {
    SceneObject& cameraObject = SceneObject::create("Main Camera");
    cameraObject.transform().setPosition(position);
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.isMain = true;
    camera.farClipPlane = farClipPlane;
    cameraObject.addComponent<FollowCamera>();
}

} // namespace driving
