// garage/drive_button.h — from the garage straight onto the first track.
//
// Until the track panel exists, the garage (Canvas/MainMenu/Drive) reaches the driving scene through this: the player
// selects a car (the garage writes "CarSelected"), then presses DriveKey or the "Drive" button,
// and SceneName replaces the garage at the end of the frame. The spawner there reads the car.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/input/key_code.h"

namespace garage {

class DriveButton final : public engine::Component {
    ENGINE_COMPONENT(DriveButton)

    ENGINE_FIELD(std::string, SceneName) = "TestTrack";
    // T for track: free in the garage and its console codes
    ENGINE_FIELD(engine::KeyCode, DriveKey) = engine::KeyCode::T;

    void Drive();

    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;
};

// Adds a DriveButton and a "Drive" button bound to it under `parent` (a UI object below a Canvas),
// at its top right. Returns the button's object ("<parent>/Drive"). For the garage scene's builder.
engine::SceneObject& addDriveButton(engine::SceneObject& parent);

} // namespace garage
