/*
 * Tests a component that records a wheel collider's world pose and applies position or rotation to
 * its own object when the matching flag is set. The fixture builds a turned car with a posed wheel
 * and a hub carrying the component; the tests set flags, run frames and compare the hub with the
 * wheel. Flags are set before the first frames() call, because that call ends deferred creation
 * and lets the component start.
 */
#include "suspension/world_pos_from_wheel_collider.h"

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::WorldPosFromWheelCollider;

class WorldPosFromWheelColliderTest : public SuspensionTest {
protected:
    void SetUp() override {
        // The base call comes first: it opens deferred creation, so the objects below have their
        // fields filled before their creation callbacks run.
        SuspensionTest::SetUp();
        root = &car({5, 1, -3}, Quaternion::fromEuler(0, 90, 0));
        w = &wheel(*root, "WheelFL", {-0.8f, -0.2f, 1.4f});
        pose(*w, 0.1f, 20);
        hub = &piece("Hub", *root, {-0.5f, 0, 1.0f});
        hub->transform().setLocalRotation(Quaternion::fromEuler(0, 0, 10));
        follower = &hub->addComponent<WorldPosFromWheelCollider>();
        follower->WheelCollider = w;
    }
    SceneObject* root = nullptr;
    WheelCollider* w = nullptr;
    SceneObject* hub = nullptr;
    WorldPosFromWheelCollider* follower = nullptr;
};

TEST_F(WorldPosFromWheelColliderTest, WithBothFlagsOffItOnlyRecordsThePose) {
    const Vector3 local = hub->transform().localPosition();
    const Quaternion rotation = hub->transform().localRotation();
    frames(1);
    const Pose expected = w->getWorldPose();
    expectNear(follower->Position, expected.position);
    expectSameRotation(follower->Rotation, expected.rotation);
    EXPECT_EQ(hub->transform().localPosition(), local);
    EXPECT_EQ(hub->transform().localRotation(), rotation);
}

TEST_F(WorldPosFromWheelColliderTest, FollowsTheWheelCentreWithTheOffsetInTheParentsAxes) {
    follower->SetPosition = true;
    follower->OffsetPosition = {0.1f, 0.2f, 0};
    frames(1);
    // The car is turned 90 degrees: its +x is the world's -z.
    expectNear(hub->transform().position(), w->getWorldPose().position + Vector3{0, 0.2f, -0.1f});
    expectSameRotation(hub->transform().localRotation(), Quaternion::fromEuler(0, 0, 10));

    // Only the travel changes; finding the same offset from the new centre shows that it is
    // applied afresh, not added up over frames.
    pose(*w, 0.25f, 20);
    frames(1);
    expectNear(hub->transform().position(), w->getWorldPose().position + Vector3{0, 0.2f, -0.1f});
}

TEST_F(WorldPosFromWheelColliderTest, TakesTheWheelsRotationWithSteer) {
    follower->SetRotation = true;
    frames(1);
    expectSameRotation(hub->transform().rotation(), w->getWorldPose().rotation);
    // The car's yaw of 90 plus the steer of 20 gives 110. The rpm is 0, so no spin is mixed in,
    // and the hub's own 10 degree roll is replaced, not combined.
    expectSameRotation(hub->transform().rotation(), Quaternion::fromEuler(0, 110, 0));
}

TEST_F(WorldPosFromWheelColliderTest, WithoutAWheelItLogsOnceAndStaysPut) {
    follower->WheelCollider = nullptr;
    follower->SetPosition = true;
    const Vector3 at = hub->transform().position();
    // Over three frames a message repeated per frame would leave three lines, not one.
    frames(3);
    expectNear(hub->transform().position(), at, 0);
    EXPECT_EQ(pieceLines().size(), 1u) << testing::PrintToString(pieceLines());
    EXPECT_TRUE(logged("SUSPENSION: Car/Hub WorldPosFromWheelCollider"));
}

} // namespace
} // namespace suspensiontest
