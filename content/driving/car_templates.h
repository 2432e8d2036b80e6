// content/driving/car_templates.h — the drivable car of each catalogue car, as a named template.
//
// Each template is what the spawner of a driving scene instantiates for "CarSelected":
//
//   Car<n>  tag "Player": RigidBody, BoxCollider, AudioSource (engine loop), SmartCarController,
//           TractionControl (the player's option onto the wheels),
//           TuningLoader and PerformancesLoader with car number n (both key by the car index), and
//           DetailsLoader with the car's name (the stance keys are by name) and its four wheels
//           CarDamage denting the body, the cabin and every body-kit part (R repairs)
//     Body, Cabin                    painted boxes, finely divided so they dent
//     CrashSensor                    trigger around the body: crash clips and the camera's jolt
//     FrontBumpers/0..  RearBumpers/0..  SideSkirts/0..  Hoods/0..  Roofs/0..  Spoilers/0..
//                                    one object per body-kit part, the garage's designs in the
//                                    garage's list order (content/body_kit_models.h)
//     WheelFL WheelFR WheelRL WheelRR  WheelCollider; child 0 "Visual" follows the wheel's pose and
//                                    holds one wheel design per entry of the garage's wheel list
//     BrakeLampL, BrakeLampR          red point lights, dark until the player brakes
//     Plate                          Text3D with the plate text
#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/body_kit_models.h"
#include "content/car_catalogue.h"

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace content {

// What distinguishes one driving car from another. The kit lists follow the garage's body-kit lists
// (front bumper, rear bumper, side skirt, hood, roof, spoiler; then the wheel designs): one design
// number per entry; an empty list builds no objects for that category and the loader skips it.
struct DrivingCarDef {
    int number = 0;           // car index in the garage's order
    std::string name = "Car"; // the car's name in the garage lists
    engine::Color paint{0.8f, 0.1f, 0.1f, 1};
    engine::Vector3 bodySize{1.8f, 0.6f, 4.2f}; // metres
    float mass = 1200;                          // kilograms
    float maxMotorTorque = 1080;                // newton metres per wheel (all four drive) at full throttle
    float maxSteeringAngle = 30;                // degrees
    float airDrag = 0.32f;                      // kg/m: the air's push is airDrag x speed^2
    float tyreGrip = 1.2f;                      // friction coefficient at the tyres' peak
    float fullTorqueSpeed = 8;                  // m/s: above it the wheels get constant power
    float maxForwardSpeed = 75;                 // m/s of rim speed the motor spins the wheels up to
    float maxReverseSpeed = 40 / 3.6f;          // ... backwards
    KitStyles kit{{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}};
    std::vector<int> wheelDesigns{0, 1, 2, 3};
    std::string plateText = "ZUK"; // as built; the loader replaces it with the saved text
};

// "Car0", "Car1", ...
std::string carTemplateName(int number);

// Builds the driving car of `def` (the layout above) into `root`, a template's root; car templates
// that add to the plain car (suspension_car.h) start from it.
void buildCar(engine::SceneObject& root, const DrivingCarDef& def);

// Registers the template carTemplateName(def.number); it is built on first use.
void registerCarTemplate(const DrivingCarDef& def);

// The driving side of catalogue car `number`, from its stats: the power at the wheels is what holds
// the catalogue's top speed against the air and the tyres; the wheel torque stops the car at up to 1 g
// under full reverse input; the horse power sets the mass; the faster cars get longer bodies.
DrivingCarDef drivingCarFor(int number, const CarEntry& entry);
// One template per catalogue car, Car0, Car1, ... in the garage's car order, each wearing the body
// kit and wheel designs of its entry in the tuning catalogue.
void registerCarTemplates(const std::vector<CarEntry>& cars);

} // namespace content
