/*
 * Checks how LookAtOneAxis tilts an arm toward an aim point by pitch alone. The fixture hangs a
 * joint, used as the aim point, and an arm carrying the component under one car, but runs no
 * frame, so a test can still change fields or poses before the component starts. spawn() or
 * frames() then makes it build a fixed frame with a turning frame inside it and move the arm under
 * the turning one, and the tests read the result from those transforms.
 */
#include "suspension/look_at_one_axis.h"

#include <cmath>

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::LookAtOneAxis;
using Named = suspension::Direction::EnumDirection;

class LookAtOneAxisTest : public SuspensionTest {
protected:
    void SetUp() override {
        SuspensionTest::SetUp();
        root = &car();
        joint = &piece("Joint", *root, {1, 0, 0});
        arm = &piece("LowerArm", *root, {0.3f, -0.2f, 1.4f});
        look = &arm->addComponent<LookAtOneAxis>();
        look->TargetTransform = &joint->transform();
    }
    // The aim point at `degrees` above the arm's horizontal, `side` (+1 right, -1 left) of it.
    void aimAt(float degrees, float side = 1) {
        const float a = degrees * kDeg2Rad;
        // Joint and arm share a parent and this offset has no z, so the angle passed in is the
        // exact elevation seen from the arm: 30 on the right gives an offset of (0.433, 0.25, 0).
        joint->transform().setLocalPosition(Vector3{0.3f, -0.2f, 1.4f} + Vector3{side * std::cos(a), std::sin(a), 0} * 0.5f);
    }
    SceneObject* root = nullptr;
    SceneObject* joint = nullptr;
    SceneObject* arm = nullptr;
    LookAtOneAxis* look = nullptr;
};

TEST_F(LookAtOneAxisTest, BuildsItsFixedAndTurningFramesAtThePiece) {
    // The yaw shows which transform takes what: the fixed frame must stay at identity, while the
    // arm keeps its 25 degrees in the world after being moved under the new parents.
    arm->transform().setLocalRotation(Quaternion::fromEuler(0, 25, 0));
    spawn();
    const Transform* frame = look->ParentTransform.get();
    const Transform* rotate = look->RotateTransform.get();
    ASSERT_TRUE(frame && rotate);
    EXPECT_EQ(frame->object().name(), "Parent_LowerArm");
    EXPECT_EQ(rotate->object().name(), "RotateObject_LowerArm");
    EXPECT_EQ(frame->parent(), &root->transform());
    EXPECT_EQ(rotate->parent(), frame);
    EXPECT_EQ(arm->transform().parent(), rotate);
    EXPECT_EQ(frame->localRotation(), Quaternion::identity());
    expectNear(frame->position(), {0.3f, -0.2f, 1.4f}, 1e-6f);
    expectNear(rotate->position(), {0.3f, -0.2f, 1.4f}, 1e-6f);
    expectSameRotation(arm->transform().rotation(), Quaternion::fromEuler(0, 25, 0)); // None keeps the pose
}

// The angle is the aim point's depth below the horizontal: level gives 0, 30 degrees above 330.
TEST_F(LookAtOneAxisTest, TurnsAboutTheFramesZByTheAimPointsElevation) {
    struct Case {
        const char* name;
        float aimDegrees;
        bool invert;
        float angle;
        Vector3 forward;
    };
    const float c30 = std::cos(30 * kDeg2Rad), s30 = 0.5f;
    const Case cases[] = {
        {"level", 0, false, 0, {1, 0, 0}},
        {"30 above", 30, false, 330, {c30, s30, 0}},
        {"30 above, inverted", 30, true, -330, {c30, -s30, 0}},
        {"20 below", -20, false, 20, {std::cos(20 * kDeg2Rad), -std::sin(20 * kDeg2Rad), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look->InvertionLookAtDirection = c.invert;
        aimAt(c.aimDegrees);
        frames(1);
        // Yaw 90 puts forward on +x and a positive pitch tips it down. So 330, the same as -30,
        // raises it to (0.866, 0.5, 0), and the inverted -330, the same as +30, lowers it to
        // (0.866, -0.5, 0).
        expectSameRotation(look->RotateTransform->localRotation(), Quaternion::fromEuler(c.angle, 90, 0), 0.01f);
        expectNear(look->RotateTransform->forward(), c.forward, 1e-4f);
    }
}

TEST_F(LookAtOneAxisTest, StaysInTheFramesXYPlaneWhereverTheAimPointIs) {
    // The aim point is (1, 0.5, 1) from the arm, so a full look-at would give forward a z part;
    // here the sideways 1 must be dropped.
    joint->transform().setLocalPosition({1.3f, 0.3f, 2.4f});
    frames(1);
    const Vector3 f = look->RotateTransform->forward();
    EXPECT_NEAR(f.z, 0, 1e-5f);
    EXPECT_GT(f.x, 0.0f);
}

// The left arms of a car: ForwardDirection Back and the inverted angle point the piece at -x.
TEST_F(LookAtOneAxisTest, ALeftSidePieceFollowsWithBackAndInversion) {
    look->ForwardDirection.direction = Named::Back;
    look->InvertionLookAtDirection = true;
    for (float degrees : {-20.0f, 0.0f, 15.0f}) {
        SCOPED_TRACE(degrees);
        aimAt(degrees, -1);
        frames(1);
        const float a = degrees * kDeg2Rad;
        // At 15 degrees the angle is 345, inverted -345, which tips the turning frame to (cos 15,
        // -sin 15, 0). Back negates that to (-cos 15, sin 15, 0), the direction of the aim point.
        expectNear(arm->transform().forward(), {-std::cos(a), std::sin(a), 0}, 1e-4f);
    }
}

TEST_F(LookAtOneAxisTest, RightTurnsLikeLeftHere) {
    look->ForwardDirection.direction = Named::Right;
    frames(1);
    // LookAt's Right is +90 about up, so the two components cannot share one direction table.
    expectSameRotation(arm->transform().localRotation(), Quaternion::angleAxis(-90, Vector3::up()));
}

TEST_F(LookAtOneAxisTest, TheClingingPieceSitsOnTheAimPoint) {
    SceneObject& eye = piece("Eye", *root);
    look->TransformClingingToTarget = &eye.transform();
    look->OffsetPosition = {0, 0.1f, 0};
    joint->transform().setLocalRotation(Quaternion::fromEuler(0, 0, 90));
    frames(1);
    // The offset is taken in the target's axes: rolled by 90, its (0, 0.1, 0) becomes (-0.1, 0,
    // 0), hence x = 0.9.
    expectNear(eye.transform().position(), {1 - 0.1f, 0, 0}, 1e-5f);
    expectNear(look->TargetPosition(), {1 - 0.1f, 0, 0}, 1e-5f);
}

TEST_F(LookAtOneAxisTest, WithoutATargetItSaysSoAndMakesNothing) {
    look->TargetTransform = nullptr;
    const int children = root->transform().childCount();
    frames(2);
    // Two frames but one message, because the component switches itself off; it must do so before
    // creating or reparenting anything, as the checks below show.
    EXPECT_EQ(count("targetTransform is null"), 1);
    EXPECT_EQ(pieceLines().size(), 1u);
    EXPECT_FALSE(look->enabled());
    EXPECT_FALSE(look->ParentTransform);
    EXPECT_FALSE(look->RotateTransform);
    EXPECT_EQ(root->transform().childCount(), children);
    EXPECT_EQ(arm->transform().parent(), &root->transform());
}

} // namespace
} // namespace suspensiontest
