/*
 * Spins a RotateBar for a set time and compares its rotation with the starting tilt followed by
 * speed times seconds about the local z axis.
 */
#include "driving/rotate_bar.h"

#include "driving_fixture.h"

namespace {

using driving::RotateBar;
using drivingtest::DrivingTest;
using drivingtest::expectSameRotation;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

TEST_F(DrivingTest, RotateBarSpinsAboutItsOwnZAtItsRate) {
    struct Case {
        const char* name;
        float speed;
        float seconds;
        float degrees;
    };
    // The 120 s case turns 3 x 120 = 360 degrees, which is the starting rotation again, hence 0.
    const Case cases[] = {
        {"default: 3 degrees a second", 3, 1, 3},
        {"a full turn takes 120 s", 3, 120, 0},
        {"faster, backwards", -90, 0.5f, -45},
    };
    const Quaternion tilted = Quaternion::fromEuler(30, 45, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SceneObject& bar = SceneObject::create("Spinner");
        bar.transform().setRotation(tilted);
        bar.addComponent<RotateBar>().speed = c.speed;
        frames(1, 0.0f);
        // Adding 0.5 rounds to the nearest frame count, so a product just under a whole number
        // doesn't lose a frame.
        frames(static_cast<int>(c.seconds * 100 + 0.5f), 0.01f);
        // About its own z: after its own tilt, never the world's z.
        expectSameRotation(bar.transform().rotation(), tilted * Quaternion::angleAxis(c.degrees, Vector3::forward()), 0.2f);
        TearDown();
    }
}

} // namespace
