/*
 * Checks that SetPosition holds a piece at an offset in its target's space, and how it behaves
 * without a target. The first test moves the hub between frames to show that the piece follows;
 * the second goes through the enable, report and disable cycle until a target is supplied.
 */
#include "suspension/set_position.h"

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::SetPosition;
using SetPositionTest = SuspensionTest;

TEST_F(SetPositionTest, PinsThePieceToAPointInTheTargetsOwnAxes) {
    SceneObject& root = car({2, 0, 0});
    SceneObject& hub = piece("Hub", root, {-0.8f, -0.3f, 1.4f});
    hub.transform().setLocalRotation(Quaternion::fromEuler(0, 90, 0));
    hub.transform().setLocalScale({2, 2, 2});
    SceneObject& joint = piece("BallJoint", root);
    auto& pin = joint.addComponent<SetPosition>();
    pin.TargetTransform = &hub.transform();
    pin.OffsetPosition = {0.1f, 0.2f, 0};
    frames(1);
    // Turned 90 about up and doubled: the offset's x lands on -z, its y doubles.
    expectNear(joint.transform().position(), Vector3{2 - 0.8f, -0.3f + 0.4f, 1.4f - 0.2f});
    hub.transform().setLocalPosition({-0.8f, -0.1f, 1.4f});
    frames(1);
    expectNear(joint.transform().position(), Vector3{2 - 0.8f, -0.1f + 0.4f, 1.4f - 0.2f});
}

TEST_F(SetPositionTest, WithoutATargetItSaysSoOnEveryEnableAndStaysOff) {
    SceneObject& joint = piece("BallJoint", car(), {1, 2, 3});
    auto& pin = joint.addComponent<SetPosition>();
    frames(2);
    EXPECT_EQ(count("targetTransform is null"), 1);
    EXPECT_FALSE(pin.enabled());
    // No frame runs before the next check, so the target test and the switch-off happen inside
    // setEnabled itself.
    pin.setEnabled(true);
    EXPECT_EQ(count("targetTransform is null"), 2);
    EXPECT_FALSE(pin.enabled());

    // Given a target, enabling it works.
    SceneObject& hub = piece("Hub", car(), {0, 5, 0});
    // The target must be set before enabling, or the component would switch itself off again. The
    // total of two messages below shows that this enable reports nothing.
    pin.TargetTransform = &hub.transform();
    pin.setEnabled(true);
    frames(1);
    EXPECT_TRUE(pin.enabled());
    expectNear(joint.transform().position(), {0, 5, 0});
    EXPECT_EQ(pieceLines().size(), 2u);
}

} // namespace
} // namespace suspensiontest
