#include "garage/drive_button.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace garage {

void DriveButton::Drive() {
    engine::Scenes::load(SceneName);
}

void DriveButton::onFrame() {
    if (engine::Input::getKeyDown(DriveKey)) Drive();
}

void DriveButton::operations(engine::OperationVisitor& o) {
    o("Drive", &DriveButton::Drive);
}

engine::SceneObject& addDriveButton(engine::SceneObject& parent) {
    engine::SceneObject& drive = engine::SceneObject::create("Drive", &parent);
    // Top right, under the balance: clear of the roster buttons and the developer menu.
    drive.addComponent<engine::UIRect>().place({1, 0}, {220, 64}, {-150, 100});
    auto& driver = drive.addComponent<DriveButton>();
    drive.addComponent<engine::Button>().onClick.push_back(engine::bind(driver, "Drive"));
    engine::SceneObject& label = engine::SceneObject::create("Text", &drive);
    label.addComponent<engine::UIRect>().stretch();
    label.addComponent<engine::Text>().text = "Drive";
    return drive;
}

} // namespace garage
