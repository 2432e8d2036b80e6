/*
 * Checks that SetRotationBySteerAngle turns a piece from its stored start rotation by steer angle
 * times multiplier about one axis. knuckle() builds a new car, wheel and piece and leaves the
 * wheel in `w`, so a test calls it first, then poses that wheel and runs a frame.
 */
#include "suspension/set_rotation_by_steer_angle.h"

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::Axis;
using suspension::SetRotationBySteerAngle;

class SetRotationBySteerAngleTest : public SuspensionTest {
protected:
    SetRotationBySteerAngle& knuckle(Axis axis, float multiplier = 1) {
        SceneObject& root = car();
        w = &wheel(root, "WheelFL", {-0.8f, 0, 1.4f});
        SceneObject& k = piece("Knuckle", root);
        k.transform().setLocalRotation(start);
        auto& turn = k.addComponent<SetRotationBySteerAngle>();
        turn.WheelCollider = w;
        turn.AxisRotate = axis;
        turn.SteerMultiplier = multiplier;
        return turn;
    }
    // A start that is not identity makes the order of multiplication visible: after this roll the
    // piece's own y points along the car's -x.
    const Quaternion start = Quaternion::fromEuler(0, 0, 90);
    WheelCollider* w = nullptr;
};

// Axis X points left: the same steer turns the piece the other way than a turn about +x would.
TEST_F(SetRotationBySteerAngleTest, TurnsItsStartRotationAboutTheNamedAxis) {
    struct Case {
        const char* name;
        Axis axis;
        float multiplier;
        Vector3 rotationAxis;
        float degrees;
    };
    const Case cases[] = {
        {"X is the left axis", Axis::X, 1, {1, 0, 0}, -20},
        {"Y", Axis::Y, 1, {0, 1, 0}, 20},
        {"Z with a multiplier", Axis::Z, 0.5f, {0, 0, 1}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRotationBySteerAngle& turn = knuckle(c.axis, c.multiplier);
        pose(*w, 0, 20);
        frames(1);
        // The turn stands on the right of start, so it is made about the piece's own axes, not its
        // parent's.
        expectSameRotation(turn.transform().localRotation(), start * Quaternion::angleAxis(c.degrees, c.rotationAxis));
        EXPECT_EQ(turn.StartRotation, start);
        TearDown();
        SetUp();
    }
}

TEST_F(SetRotationBySteerAngleTest, AnAxisOutsideXYZLeavesThePieceUntouched) {
    SetRotationBySteerAngle& turn = knuckle(static_cast<Axis>(3));
    pose(*w, 0, 25);
    frames(2);
    // Exact equality, because the rotation must not be written even as start times a zero turn
    // that could round.
    EXPECT_EQ(turn.transform().localRotation(), start);
}

TEST_F(SetRotationBySteerAngleTest, WithoutAWheelItSaysSoAndStaysDisabled) {
    SceneObject& k = piece("Knuckle", car());
    k.transform().setLocalRotation(start);
    auto& turn = k.addComponent<SetRotationBySteerAngle>();
    frames(2);
    EXPECT_EQ(count("wheelCollider is null"), 1);
    EXPECT_EQ(pieceLines().size(), 1u);
    EXPECT_FALSE(turn.enabled());
    // The start rotation is recorded even though the component switches itself off for lack of a
    // wheel.
    EXPECT_EQ(turn.StartRotation, start);
}

} // namespace
} // namespace suspensiontest
