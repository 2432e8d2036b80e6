/*
 * Checks how LookAt aims a piece at a target through a pivot it inserts above the piece, and how
 * it stretches that pivot along z. The arm() helper places a hub and an arm and returns the
 * component before it has run, so tests adjust fields or the hub first and then call spawn() or
 * frames(). The distance found at the start is the reference for later stretching, which is why
 * tests of the stretch run a frame before moving the hub.
 */
#include "suspension/look_at.h"

#include "suspension/pivot.h"
#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::LookAt;
using Named = suspension::Direction::EnumDirection;

class LookAtTest : public SuspensionTest {
protected:
    // An arm at `at` under `parent` aimed at a hub 1 m to its right.
    LookAt& arm(SceneObject& parent, Vector3 at = {}, bool stretch = true) {
        // The hub hangs under the car, not under `parent`, so a rolled mount leaves the aim point
        // where it was.
        hub = &piece("Hub", *root, at + Vector3{1, 0, 0});
        SceneObject& a = piece("Arm", parent, at);
        LookAt& look = a.addComponent<LookAt>();
        look.Target = &hub->transform();
        look.WithChangeScale = stretch;
        return look;
    }
    void SetUp() override {
        SuspensionTest::SetUp();
        root = &car();
    }
    SceneObject* root = nullptr;
    SceneObject* hub = nullptr;
};

TEST_F(LookAtTest, MovesThePieceUnderAPivotThatAimsAtTheTarget) {
    LookAt& look = arm(*root, {0.3f, -0.2f, 1.4f});
    spawn();
    Transform* pivot = look.RotateTransform.get();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->object().name(), suspension::kPivotName);
    EXPECT_EQ(pivot->parent(), &root->transform());
    EXPECT_EQ(look.transform().parent(), pivot);
    expectNear(pivot->position(), {0.3f, -0.2f, 1.4f}, 1e-6f);
    EXPECT_FLOAT_EQ(look.StartDistance, 1);

    hub->transform().setLocalPosition({0.3f + 0.6f, -0.2f - 0.8f, 1.4f}); // down and in, still 1 m away
    frames(1);
    expectNear(look.transform().forward(), {0.6f, -0.8f, 0}, 1e-4f);
    EXPECT_NEAR(pivot->localScale().z, 1, 1e-5f);
    expectNear(look.TargetPoint(), hub->transform().position(), 1e-6f);
}

TEST_F(LookAtTest, StretchesToKeepReachingTheAimPoint) {
    LookAt& look = arm(*root);
    frames(1);
    hub->transform().setLocalPosition({2, 0, 0}); // twice the start distance
    frames(1);
    // The stretch is the current distance over StartDistance: 2 / 1 gives 2, and the later 0.5 / 1
    // gives 0.5, so the scale comes from the reference and not from the previous frame.
    EXPECT_NEAR(look.RotateTransform->localScale().z, 2, 1e-5f);
    EXPECT_NEAR(look.GetDistance(), 2, 1e-5f);
    hub->transform().setLocalPosition({0, 0.5f, 0});
    frames(1);
    EXPECT_NEAR(look.RotateTransform->localScale().z, 0.5f, 1e-5f);
    expectNear(look.transform().forward(), {0, 1, 0}, 1e-4f);
}

TEST_F(LookAtTest, KeepsThePivotsRollFromCreationHoweverTheTargetMoves) {
    SceneObject& mount = piece("Mount", *root);
    mount.transform().setLocalRotation(Quaternion::fromEuler(0, 0, 30));
    LookAt& look = arm(mount, {}, false);
    spawn();
    // The pivot starts upright in the car, so its local roll cancels the mount's: -30, read back
    // as 330. Aiming may change pitch and yaw but must put this roll back.
    const float roll = look.RotateTransform->localEulerAngles().z;
    EXPECT_NEAR(roll, 330, 1e-3f) << "upright in the car under a mount rolled by 30";
    for (Vector3 to : {Vector3{1, 0.5f, 0}, Vector3{0.2f, -1, 0.4f}, Vector3{-1, 0, 1}}) {
        SCOPED_TRACE(to.x);
        hub->transform().setLocalPosition(to);
        frames(1);
        EXPECT_NEAR(look.RotateTransform->localEulerAngles().z, roll, 1e-3f);
        expectNear(look.RotateTransform->forward(), normalized(to), 1e-4f);
        EXPECT_EQ(look.RotateTransform->localScale(), Vector3::one()) << "no stretch asked for";
    }
}

TEST_F(LookAtTest, DirectionTurnsThePieceUnderItsPivot) {
    struct Case {
        Named direction;
        Quaternion local;
    };
    const Case cases[] = {
        {Named::Right, Quaternion::angleAxis(90, Vector3::up())},
        {Named::Left, Quaternion::angleAxis(-90, Vector3::up())},
        {Named::Back, Quaternion::angleAxis(180, Vector3::up())},
        {Named::Up, Quaternion::angleAxis(-90, {-1, 0, 0})},
        {Named::Down, Quaternion::angleAxis(90, {-1, 0, 0})},
        {Named::Forward, Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        LookAt& look = arm(*root);
        look.Direction.direction = c.direction;
        frames(1);
        expectSameRotation(look.transform().localRotation(), c.local);
        // Each case gets a new scene, so no pivot from the case before remains. Ending on SetUp
        // leaves a live scene for the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(LookAtTest, APieceCreatedOnItsAimPointDoesNotStretchToInfinity) {
    LookAt& look = arm(*root);
    // Moved before the first frame, the hub makes StartDistance 0. Once it is 1 m away the ratio
    // would be 1 / 0, so the scale must stay at one, with a single message over three frames.
    hub->transform().setLocalPosition({});
    frames(1);
    hub->transform().setLocalPosition({1, 0, 0});
    frames(2);
    EXPECT_EQ(look.StartDistance, 0);
    EXPECT_EQ(look.RotateTransform->localScale(), Vector3::one());
    EXPECT_EQ(pieceLines().size(), 1u);
    // The path has a level between car and arm, so the message is written after the arm has moved
    // under its pivot.
    EXPECT_TRUE(logged("SUSPENSION: Car/AxleTransformHelper/Arm LookAt: started on its aim point"));
}

TEST_F(LookAtTest, WithoutATargetItLogsOnceAndKeepsItsAim) {
    LookAt& look = arm(*root, {}, false);
    look.Target = nullptr;
    frames(3);
    EXPECT_EQ(pieceLines().size(), 1u);
    // Unlike LookAtOneAxis, a missing target still leaves a pivot here, so RotateTransform can be
    // dereferenced.
    expectSameRotation(look.RotateTransform->rotation(), Quaternion::identity(), 1e-4f);
}

} // namespace
} // namespace suspensiontest
