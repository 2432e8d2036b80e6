// registerDrivingContent()
//   | a car template per catalogue car       Car0, Car1, ... in the garage's car order
//   | "TestTrack"                            built with every template in its spawner
//   | the garage gains its Drive button      until the track panel takes over
#include "content/driving/register_driving_content.h"

#include <algorithm>
#include <vector>

#include "content/car_catalogue.h"
#include "content/driving/car_templates.h"
#include "garage/drive_button.h"
#include "content/driving/test_track.h"
#include "content/tuning_scene.h"
#include "engine/core/scene.h"

namespace content {

namespace {

// The driving side of a catalogue car. The garage's torque stat (newton metres at the crank, 240 to
// 470 in the shipped roster) scales the wheel torque, so a stronger car in the garage pulls harder
// on the track; the clamp keeps an odd catalogue entry drivable.
DrivingCarDef drivingCar(int number, const CarEntry& entry) {
    DrivingCarDef def;
    def.number = number;
    def.name = entry.name;
    def.paint = entry.paint;
    def.maxMotorTorque = std::clamp(entry.torque * 3.5f, 600.0f, 2000.0f);
    // Longer, heavier bodies for the faster cars: a visible difference between templates.
    const float size = std::clamp(entry.topSpeed / 230.0f, 0.85f, 1.15f);
    def.bodySize = {1.8f, 0.6f, 4.2f * size};
    def.mass = 1200 * size;
    return def;
}

} // namespace

void registerDrivingContent() {
    const std::vector<CarEntry> cars = carCatalogue();
    for (size_t i = 0; i < cars.size(); ++i) registerCarTemplate(drivingCar(static_cast<int>(i), cars[i]));

    const int count = static_cast<int>(cars.size());
    engine::SceneRegistry::add(std::string(kTestTrackScene), [count] { buildTestTrack(count); });

    // The garage scene as its own builder makes it, plus the Drive button on its main menu.
    engine::SceneRegistry::add(kTuningScene, [] {
        buildTuningScene(carCatalogue());
        if (engine::SceneObject* menu = engine::findObject("Canvas/MainMenu")) garage::addDriveButton(*menu);
    });
}

} // namespace content
