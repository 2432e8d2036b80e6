/*
 * Checks a rigid axle that takes its height and roll from two wheel colliders and spins a view for
 * each wheel. The fixture builds the car, wheels, beam and views; a test then poses the wheels,
 * runs frames and compares the axle's local transform. Creation matters to the order: the track
 * width and the pivot are settled then, so tests that depend on the unposed wheels call spawn()
 * before pose(). The last two tests cover wheels that coincide and wheels that are absent.
 */
#include "suspension/axle.h"

#include <cmath>

#include "suspension/pivot.h"
#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::Axle;

class AxleTest : public SuspensionTest {
protected:
    // A rear axle between wheels 1.6 m apart, its mount at the wheels' full compression height.
    Axle& rearAxle(Quaternion carRotation = Quaternion::identity()) {
        root = &car({0, 1, 0}, carRotation);
        left = &wheel(*root, "WheelRL", {-0.8f, 0, -1.4f});
        right = &wheel(*root, "WheelRR", {0.8f, 0, -1.4f});
        SceneObject& beam = piece("RearAxle", *root, {0, 0, -1.4f});
        leftView = &piece("DrumL", beam, {-0.7f, 0, 0});
        rightView = &piece("DrumR", beam, {0.7f, 0, 0});
        Axle& axle = beam.addComponent<Axle>();
        axle.LeftWheelCollider = left;
        axle.RightWheelCollider = right;
        axle.LeftWheelView = &leftView->transform();
        axle.RightWheelView = &rightView->transform();
        return axle;
    }
    // These point into the scene and are filled by rearAxle() or by the test itself. After a reset
    // between table rows they are stale until the car is built again.
    SceneObject* root = nullptr;
    WheelCollider* left = nullptr;
    WheelCollider* right = nullptr;
    SceneObject* leftView = nullptr;
    SceneObject* rightView = nullptr;
};

TEST_F(AxleTest, RidesAtTheWheelsMeanHeightAndRollsWithTheirDifference) {
    struct Case {
        const char* name;
        float leftTravel, rightTravel;
        float height;  // local y
        float rollDeg; // about +z: positive lifts the right end
    };
    // Height is minus the mean travel: (0.26 + 0.1) / 2 gives -0.18. Roll is 45 degrees times the
    // difference over the track, here 45 * 0.16 / 1.6 = 4.5. That is proportional, not the true
    // slope angle, which would be about 5.7 degrees and well outside the 0.01 tolerance.
    const Case cases[] = {
        {"level", 0.1f, 0.1f, -0.1f, 0},
        {"left wheel lower", 0.26f, 0.1f, -0.18f, 45 * 0.16f / 1.6f},
        {"right wheel lower", 0.1f, 0.26f, -0.18f, -45 * 0.16f / 1.6f},
        {"fully apart", 0.0f, 0.3f, -0.15f, -45 * 0.3f / 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Axle& axle = rearAxle();
        spawn(); // the track width is taken at creation, with both wheels up
        pose(*left, c.leftTravel);
        pose(*right, c.rightTravel);
        frames(1);
        EXPECT_NEAR(axle.Distance, 1.6f, 1e-5f);
        expectNear(axle.transform().localPosition(), {0, c.height, -1.4f}, 1e-5f);
        expectSameRotation(axle.transform().localRotation(), Quaternion::angleAxis(c.rollDeg, Vector3::forward()), 0.01f);
        TearDown();
        SetUp();
    }
}

TEST_F(AxleTest, ItsPivotSitsBesideItUnderTheSameParent) {
    Axle& axle = rearAxle();
    spawn();
    const Transform* pivot = axle.TransformHelper.get();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->object().name(), suspension::kPivotName);
    // The pivot hangs from the car, not from the axle; as the axle's child it would be carried
    // along by the very roll it stands beside.
    EXPECT_EQ(pivot->parent(), &root->transform());
    EXPECT_EQ(axle.transform().parent(), &root->transform());
    expectNear(pivot->position(), axle.transform().position(), 1e-6f);
}

TEST_F(AxleTest, SpinsEachWheelViewAtItsOwnWheelsRate) {
    rearAxle();
    pose(*left, 0.1f, 0, 10);   // 60 degrees a second
    pose(*right, 0.1f, 0, -30); // -180
    // Sixty frames make one second, so the angles expected below equal the rates in degrees per
    // second: 10 rpm is 10 * 360 / 60 = 60.
    frames(60);
    expectSameRotation(leftView->transform().localRotation(), Quaternion::angleAxis(60, Vector3::right()), 0.02f);
    expectSameRotation(rightView->transform().localRotation(), Quaternion::angleAxis(-180, Vector3::right()), 0.02f);
}

// The pivot stands square to the car, so a car spawned on a banked road has a level axle for level
// wheels; square to the world, the axle would keep the bank's roll for the whole drive.
TEST_F(AxleTest, ACarSpawnedBankedKeepsTheAxleSquareToTheCar) {
    Axle& axle = rearAxle(Quaternion::fromEuler(0, 30, 12));
    pose(*left, 0.1f);
    pose(*right, 0.1f);
    frames(1);
    // Local rotation is compared, so the car's own 30 degree heading and 12 degree bank drop out
    // and level wheels must leave nothing.
    expectSameRotation(axle.transform().localRotation(), Quaternion::identity(), 0.01f);
    expectNear(axle.transform().localPosition(), {0, -0.1f, -1.4f}, 1e-5f);
}

TEST_F(AxleTest, WheelsOnOnePointAreReportedAndTheAxleDoesNotRoll) {
    root = &car();
    left = &wheel(*root, "WheelRL", {0, 0, -1.4f});
    right = &wheel(*root, "WheelRR", {0, 0, -1.4f});
    Axle& axle = piece("RearAxle", *root, {0, 0, -1.4f}).addComponent<Axle>();
    axle.LeftWheelCollider = left;
    axle.RightWheelCollider = right;
    spawn();
    // With unequal travel the roll would be a height difference of 0.2 divided by a track of zero,
    // which is why the result is tested for being finite as well as level.
    pose(*right, 0.2f);
    frames(1);
    EXPECT_TRUE(logged("SUSPENSION: Car/RearAxle Axle: both wheel centres lie on one point"));
    const Quaternion q = axle.transform().localRotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
    expectSameRotation(q, Quaternion::identity(), 1e-3f);
}

TEST_F(AxleTest, WithoutItsWheelsItLogsOnceAndStaysPut) {
    root = &car();
    Axle& axle = piece("RearAxle", *root, {0, 0, -1.4f}).addComponent<Axle>();
    // Three frames with a single line expected show that the complaint is not repeated on each
    // frame.
    frames(3);
    EXPECT_EQ(pieceLines().size(), 1u);
    EXPECT_TRUE(logged("SUSPENSION: Car/RearAxle Axle: needs both wheel colliders"));
    expectNear(axle.transform().localPosition(), {0, 0, -1.4f}, 0);
}

} // namespace
} // namespace suspensiontest
