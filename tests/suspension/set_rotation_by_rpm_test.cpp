/*
 * Checks the spin smoothing as a plain function and then SetRotationByRPM in a scene. The smoothed
 * rate lives in LerpPrm and is turned by the multiplier into degrees about the chosen axis.
 * Without a target the piece itself spins; with one, a pivot above it both aims and spins, so the
 * two motions share one rotation. The scene tests that measure spin use 3 rpm, which the smoothing
 * takes whole in the first frame, so the expected angles need no allowance for a climb.
 */
#include "suspension/set_rotation_by_rpm.h"

#include <vector>

#include "suspension/pivot.h"
#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::Axis;
using suspension::SetRotationByRPM;
using suspension::smoothSpinRate;

using SetRotationByRPMTest = SuspensionTest;

// The smoothing reads rpm as an angle: small steps are taken whole, large ones walked by 5 along
// the shorter way round, which for 1000 rpm is first down to -80.
TEST_F(SetRotationByRPMTest, SpinRateSmoothingWalksTheWrappedDifference) {
    struct Case {
        const char* name;
        float rpm;
        std::vector<float> expected; // LerpPrm after each frame, from rest
    };
    std::vector<float> climb, detour;
    for (int k = 1; k <= 20; ++k) climb.push_back(5.0f * static_cast<float>(k));
    // Twenty steps of 5 reach 100; one more frame shows that the rate then holds.
    climb.push_back(100);
    for (int k = 1; k <= 16; ++k) detour.push_back(-5.0f * static_cast<float>(k));
    // At -80 the remaining difference is 1000 + 80 = 1080, exactly three full turns, which wraps
    // to 0. That counts as a small step, so the rate lands on 1000 at once.
    detour.push_back(1000);
    detour.push_back(1000);
    const Case cases[] = {
        {"3 rpm is taken in the first frame", 3, {3, 3}},
        {"100 rpm climbs 5 a frame", 100, climb},
        {"1000 rpm walks down to -80, then jumps", 1000, detour},
        {"-3 rpm from rest", -3, {-3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float lerp = 0;
        for (size_t frame = 0; frame < c.expected.size(); ++frame) {
            // The function's result is fed back as its next input, just as a component carries its
            // rate from frame to frame.
            lerp = smoothSpinRate(lerp, c.rpm);
            EXPECT_FLOAT_EQ(lerp, c.expected[frame]) << "frame " << frame + 1;
        }
    }
}

TEST_F(SetRotationByRPMTest, AMultiplierOfSixSpinsAtTheWheelsTrueRate) {
    SceneObject& root = car();
    WheelCollider& w = wheel(root, "WheelFL", {-0.8f, 0, 1.4f});
    SceneObject& disc = piece("Disc", root, {-0.6f, 0, 1.4f});
    auto& spin = disc.addComponent<SetRotationByRPM>();
    spin.WheelCollider = &w;
    // One rpm is 360 degrees in 60 seconds, or 6 degrees a second, so 3 rpm turns the disc by 18
    // degrees over the 60 frames.
    spin.RotationMultiplier = 6;
    pose(w, 0, 0, 3); // 3 rpm = 18 degrees a second
    frames(60);
    EXPECT_FLOAT_EQ(spin.LerpPrm, w.rpm());
    EXPECT_EQ(spin.RotateTransform.get(), &disc.transform());
    // About X, the left axis.
    expectSameRotation(disc.transform().localRotation(), Quaternion::angleAxis(18, {-1, 0, 0}), 0.02f);
}

// A drive shaft: the pivot aims at the target and the spin builds up on its kept Euler angle.
TEST_F(SetRotationByRPMTest, WithATargetThePivotAimsAndKeepsItsSpinAngle) {
    SceneObject& root = car();
    WheelCollider& w = wheel(root, "WheelRL", {-0.8f, 0, -1.4f});
    SceneObject& hub = piece("Hub", root, {-0.8f, -0.1f, -1.4f});
    SceneObject& shaft = piece("Shaft", root, {0, 0, -1.4f});
    shaft.transform().setLocalRotation(Quaternion::fromEuler(0, 0, 40));
    auto& spin = shaft.addComponent<SetRotationByRPM>();
    spin.WheelCollider = &w;
    spin.AxisRotate = Axis::Z;
    spin.RotationMultiplier = 6;
    spin.TargetTransform = &hub.transform();
    spin.TargetDirection.direction = suspension::Direction::EnumDirection::Right;
    spawn();

    Transform* pivot = spin.RotateTransform.get();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->object().name(), suspension::kPivotName);
    EXPECT_EQ(pivot->parent(), &root.transform());
    EXPECT_EQ(shaft.transform().parent(), pivot);
    // Checked after spawn() and before a frame, when the pivot has not yet aimed; its 40 degree
    // roll is the starting angle for the spin.
    expectSameRotation(pivot->rotation(), Quaternion::fromEuler(0, 0, 40)); // the piece's own rotation
    expectSameRotation(shaft.transform().localRotation(), Quaternion::angleAxis(90, Vector3::up()));

    pose(w, 0.1f, 0, 3);
    frames(60);
    const Vector3 toHub = normalized(hub.transform().position() - pivot->position());
    expectNear(pivot->forward(), toHub, 1e-3f);
    // 40 kept from creation, plus 3 rpm x 6 for one second.
    EXPECT_NEAR(pivot->localEulerAngles().z, 58, 0.05f);
}

TEST_F(SetRotationByRPMTest, WithoutAWheelItSaysSoYetStillSetsUpItsPivot) {
    SceneObject& root = car();
    SceneObject& target = piece("Hub", root, {1, 0, 0});
    auto& spin = piece("Shaft", root).addComponent<SetRotationByRPM>();
    spin.TargetTransform = &target.transform();
    frames(2);
    // The missing wheel disables the component, yet the pivot must exist afterwards, so the setup
    // cannot simply return at the wheel check.
    EXPECT_EQ(count("wheelCollider is null"), 1);
    EXPECT_EQ(pieceLines().size(), 1u);
    EXPECT_FALSE(spin.enabled());
    ASSERT_TRUE(spin.RotateTransform);
    EXPECT_EQ(spin.RotateTransform->object().name(), suspension::kPivotName);
}

TEST_F(SetRotationByRPMTest, AnAxisOutsideXYZIsReportedAndNothingTurns) {
    SceneObject& root = car();
    WheelCollider& w = wheel(root, "WheelFL", {-0.8f, 0, 1.4f});
    SceneObject& target = piece("Hub", root, {1, 1, 0});
    SceneObject& shaft = piece("Shaft", root);
    auto& spin = shaft.addComponent<SetRotationByRPM>();
    spin.WheelCollider = &w;
    // The cast makes a value that matches no named axis. With a target off to the side and 200
    // rpm, both aiming and spinning would show, so the identity checks below cover both.
    spin.AxisRotate = static_cast<Axis>(7);
    spin.TargetTransform = &target.transform();
    pose(w, 0, 0, 200);
    frames(5);
    ASSERT_EQ(pieceLines().size(), 1u) << testing::PrintToString(pieceLines());
    EXPECT_TRUE(logged("SUSPENSION: Car/AxleTransformHelper/Shaft SetRotationByRPM: AxisRotate 7"));
    expectSameRotation(spin.RotateTransform->rotation(), Quaternion::identity(), 1e-3f);
    expectSameRotation(shaft.transform().rotation(), Quaternion::identity(), 1e-3f);
}

} // namespace
} // namespace suspensiontest
