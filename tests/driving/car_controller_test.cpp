/*
 * Drives a CarController with scripted keys and checks how far its object moves and turns. Each
 * frame adds a fixed step for every held key, so opposite keys sum to zero. The step follows the
 * object's own z axis, which the second test shows by turning the object first.
 */
#include "driving/car_controller.h"

#include "driving_fixture.h"

namespace {

using drivingtest::DrivingTest;
using engine::ScriptedInput;

class CarControllerTest : public DrivingTest {};

TEST_F(CarControllerTest, KeysMoveAndTurnByFixedStepsAndOppositeKeysCancel) {
    struct Case {
        const char* name;
        std::vector<const char*> keys;
        float dz;   // per frame along the object's own z
        float dyaw; // degrees per frame
    };
    // Step 0.1 + tuning 0.15, turn 0.1 + tuning 1.9.
    const Case cases[] = {
        {"W moves towards -z", {"W"}, -0.25f, 0}, {"S moves towards +z", {"S"}, 0.25f, 0},
        {"W and S cancel", {"W", "S"}, 0, 0},     {"A turns left", {"A"}, 0, -2.0f},
        {"D turns right", {"D"}, 0, 2.0f},        {"all four cancel", {"W", "S", "A", "D"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both resets are needed for each case: keys stay held until released, so W from one case
        // would otherwise still push in the next.
        engine::detail::resetEngine();
        engine::detail::resetInput();
        auto& car = engine::SceneObject::create("Mover");
        auto& mover = car.addComponent<driving::CarController>();
        mover.TuningSpeed = 0.15f;
        // TuningBrake feeds the turn, not the step: 0.1 + 1.9 gives 2 degrees a frame.
        mover.TuningBrake = 1.9f;
        for (const char* key : c.keys) ScriptedInput::key(key, true);
        frames(4);
        EXPECT_NEAR(car.transform().position().z, 4 * c.dz, 1e-5f);
        EXPECT_NEAR(car.transform().position().x, 0, 1e-5f);
        // Euler angles may read -8 degrees as 352; deltaAngle folds both to -8 before the
        // comparison.
        EXPECT_NEAR(engine::deltaAngle(0, car.transform().eulerAngles().y), 4 * c.dyaw, 1e-3f);
    }
}

TEST_F(CarControllerTest, MovesAlongItsOwnAxisNotTheWorlds) {
    auto& car = engine::SceneObject::create("Mover");
    car.transform().setRotation(engine::Quaternion::fromEuler(0, 90, 0)); // own z is world +x
    car.addComponent<driving::CarController>();
    ScriptedInput::key("S", true);
    // Tuning is left alone here, so three frames of the plain 0.1 step make 0.3.
    frames(3);
    EXPECT_NEAR(car.transform().position().x, 0.3f, 1e-5f);
    EXPECT_NEAR(car.transform().position().z, 0, 1e-5f);
}

} // namespace
