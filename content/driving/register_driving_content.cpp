#include "content/driving/register_driving_content.h"

#include <vector>

#include "content/driving/car_templates.h"
#include "content/driving/test_track.h"
#include "engine/core/scene.h"

namespace content {

namespace {

// The driving side of each catalogue car, in the garage's car order.
std::vector<DrivingCarDef> drivingCars() {
    std::vector<DrivingCarDef> cars(3);
    cars[0] = {.number = 0, .name = "Alpha", .paint = {0.8f, 0.1f, 0.1f, 1}};
    cars[1] = {.number = 1,
               .name = "Brava",
               .paint = {0.1f, 0.3f, 0.8f, 1},
               .bodySize = {1.85f, 0.55f, 4.4f},
               .mass = 1350,
               .maxMotorTorque = 1100};
    cars[2] = {.number = 2,
               .name = "Corsa",
               .paint = {0.9f, 0.75f, 0.1f, 1},
               .bodySize = {1.75f, 0.65f, 3.9f},
               .mass = 1100,
               .maxMotorTorque = 800,
               .maxSteeringAngle = 34};
    return cars;
}

} // namespace

void registerDrivingContent() {
    const std::vector<DrivingCarDef> cars = drivingCars();
    for (const DrivingCarDef& car : cars) registerCarTemplate(car);
    const int count = static_cast<int>(cars.size());
    engine::SceneRegistry::add(std::string(kTestTrackScene), [count] { buildTestTrack(count); });
}

} // namespace content
