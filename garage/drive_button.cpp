#include "garage/drive_button.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"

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
    // Top right, under the balance: clear of the roster buttons and the developer menu.
    engine::Button& button = engine::addButton("Drive", parent, {1, 0}, {220, 64}, {-150, 100}, "Drive");
    auto& driver = button.object().addComponent<DriveButton>();
    button.onClick.push_back(engine::bind(driver, "Drive"));
    return button.object();
}

} // namespace garage
