/*
 * Checks a suspension piece that follows a wheel's height while its sideways position is taken
 * from the arc of an arm. The arc centre is either set outright or worked out from the offset and
 * arm length, and the frame update then turns the wheel's pose into the piece's local position.
 * The scene tests follow one order: build the car, wheel and piece, fill in the component, pose
 * the wheel, run a frame, then compare.
 */
#include "suspension/arc_move_from_wheel_collider.h"

#include <cmath>

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::ArcMoveFromWheelCollider;

// A ball joint 0.1 m below the wheel centre on an arm whose frame is the car (the wheel's own axes).
TEST(ArcMoveFromWheelColliderCentre, IsSetOrOffsetByTheArmTowardsEitherSide) {
    // No scene is needed: the computed centre is the offset moved by the arm length along x, so
    // 0.05 + 0.5 = 0.55, and inverted 0.05 - 0.5 = -0.45. A centre that has been set wins over
    // both, even while inverted.
    ArcMoveFromWheelCollider arc;
    arc.OffsetPosition = {0.05f, -0.1f, 0};
    arc.ArmLength = 0.5f;
    expectNear(arc.CenterArcPoint(), {0.55f, -0.1f, 0}, 1e-6f);
    arc.Invertion = true;
    expectNear(arc.CenterArcPoint(), {-0.45f, -0.1f, 0}, 1e-6f);
    arc.setCenterArcPoint({0.3f, 0.2f, 0});
    expectNear(arc.CenterArcPoint(), {0.3f, 0.2f, 0}, 0);
}

using ArcMoveFromWheelColliderTest = SuspensionTest;

TEST_F(ArcMoveFromWheelColliderTest, PutsThePieceOnTheArmsArcAtTheWheelsHeight) {
    struct Case {
        const char* name;
        float armLength, maxLengthOnDistance;
        bool invert;
        Vector3 centre; // zero: computed
        float travel;
        Vector3 expected; // local position
    };
    // The reach is the other leg of a right triangle with the 0.5 arm as its long side: sqrt(0.25
    // - 0.09) = 0.4 at a height of 0.3.
    const float reach03 = std::sqrt(0.25f - 0.09f);
    // Height is wheel plus offset minus centre. In the last row that is -0.15 - 0.1 + 0.25 = 0,
    // hence the full reach of 0.5. In the row beyond the arm, x stays at minus the centre's 0.2.
    const Case cases[] = {
        {"level arm (h = 0): the full reach", 0.5f, 0, false, {}, 0, {0.5f, 0, 0}},
        {"wheel down 0.3", 0.5f, 0, false, {}, 0.3f, {reach03, -0.3f, 0}},
        {"level at half the travel", 0.5f, -0.5f, false, {}, 0.15f, {0.5f, -0.15f, 0}},
        {"mirrored", 0.5f, 0, true, {}, 0.3f, {-reach03, -0.3f, 0}},
        {"beyond the arm: x as it came", 0.2f, 0, false, {}, 0.3f, {-0.2f, -0.3f, 0}},
        {"a centre from the scene data", 0.5f, 0, false, {0.5f, -0.25f, 0.1f}, 0.15f, {0.5f, 0, -0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The car is moved and turned so that an answer worked out in world axes would not match
        // the local positions in the table.
        SceneObject& root = car({3, 0.5f, 0}, Quaternion::fromEuler(0, 40, 0));
        WheelCollider& w = wheel(root, "WheelFL", {-0.8f, 0, 1.4f});
        SceneObject& joint = piece("LowerJoint", root);
        auto& arc = joint.addComponent<ArcMoveFromWheelCollider>();
        arc.WheelCollider = &w;
        arc.OffsetPosition = {0, -0.1f, 0};
        arc.ArmLength = c.armLength;
        arc.MaxLengthOnDistance = c.maxLengthOnDistance;
        arc.Invertion = c.invert;
        arc.setCenterArcPoint(c.centre);
        pose(w, c.travel);
        frames(1);
        expectNear(joint.transform().localPosition(), c.expected, 1e-5f);
        expectNear(arc.Position, c.expected, 1e-5f);
        expectSameRotation(arc.Rotation, w.getWorldPose().rotation);
        // The extra SetUp leaves an engine for the next row, and after the last row for the
        // fixture's own closing TearDown.
        TearDown();
        SetUp();
    }
}

// Both bounds are strict: at |h| = ArmLength there is no reach to take, and x is left as it came.
// Numbers chosen to be exact in floats, so h lands on the bound itself.
TEST_F(ArcMoveFromWheelColliderTest, AtExactlyTheArmsLengthTheReachIsSkipped) {
    SceneObject& root = car();
    WheelCollider& w = wheel(root, "WheelFL", {-0.75f, 0, 1.5f});
    SceneObject& joint = piece("LowerJoint", root);
    auto& arc = joint.addComponent<ArcMoveFromWheelCollider>();
    arc.WheelCollider = &w;
    arc.ArmLength = 0.25f;
    pose(w, 0.25f);
    frames(1);
    // The comparison is exact: an inclusive bound would give a reach of sqrt(0) and put x at 0
    // instead of -0.25.
    EXPECT_EQ(joint.transform().localPosition(), (Vector3{-0.25f, -0.25f, 0}));
}

TEST_F(ArcMoveFromWheelColliderTest, WithoutAWheelItLogsOnceAndStaysPut) {
    SceneObject& joint = piece("LowerJoint", car(), {1, 2, 3});
    joint.addComponent<ArcMoveFromWheelCollider>().ArmLength = 0.5f;
    frames(3);
    EXPECT_EQ(pieceLines().size(), 1u);
    EXPECT_TRUE(logged("SUSPENSION: Car/LowerJoint ArcMoveFromWheelCollider"));
    expectNear(joint.transform().localPosition(), {1, 2, 3}, 0);
}

} // namespace
} // namespace suspensiontest
