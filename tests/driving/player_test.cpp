/*
 * Drives a Player through scripted axes and compares where it ends up with a table. Each case
 * builds its own object, lets one zero-length frame pass, then runs 100 frames of 0.01 s, so the
 * rates per second read straight off the result.
 */
#include "driving/player.h"

#include "driving_fixture.h"

namespace {

using driving::Player;
using drivingtest::DrivingTest;
using drivingtest::expectNear;
using drivingtest::expectSameRotation;
using engine::Quaternion;
using engine::SceneObject;
using engine::ScriptedInput;
using engine::Vector3;

TEST_F(DrivingTest, PlayerMovesAlongItsOwnAxesWithTheInputAxes) {
    struct Case {
        const char* name;
        float vertical, horizontal;
        Vector3 moved; // in the object's own starting axes
        float turned;  // degrees about its own up
    };
    const Case cases[] = {
        {"no input: stands still", 0, 0, {0, 0, 0}, 0},
        {"full forward for 1 s: 20 units", 1, 0, {0, 0, 20}, 0},
        {"half back", -0.5f, 0, {0, 0, -10}, 0},
        {"full right for 1 s: 30 degrees", 0, 1, {0, 0, 0}, 30},
    };
    const Quaternion heading = Quaternion::fromEuler(0, 60, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SceneObject& o = SceneObject::create("Dummy");
        o.transform().setPosition({5, 1, 5});
        o.transform().setRotation(heading);
        o.addComponent<Player>();
        ScriptedInput::axis("Vertical", c.vertical);
        ScriptedInput::axis("Horizontal", c.horizontal);
        frames(1, 0.0f); // the axes take hold
        frames(100, 0.01f);
        // The expected move is turned by the 60 degree heading, since the table holds it in the
        // object's own axes: 20 units forward becomes about (17.3, 0, 10) in the world.
        expectNear(o.transform().position(), Vector3{5, 1, 5} + heading * c.moved, 1e-3f);
        expectSameRotation(o.transform().rotation(), heading * Quaternion::angleAxis(c.turned, Vector3::up()), 0.2f);
        TearDown();
    }
}

} // namespace
