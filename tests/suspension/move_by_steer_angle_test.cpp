/*
 * Checks that MoveBySteerAngle shifts a piece along a direction by steer angle times multiplier,
 * measured from its stored start position. The frames run on one component, so an error that added
 * up would show in the last case.
 */
#include "suspension/move_by_steer_angle.h"

#include "suspension_fixture.h"

namespace suspensiontest {
namespace {

using suspension::MoveBySteerAngle;
using MoveBySteerAngleTest = SuspensionTest;

TEST_F(MoveBySteerAngleTest, SlidesInProportionToTheSteerAndComesBackExactly) {
    SceneObject& root = car();
    WheelCollider& w = wheel(root, "WheelFL", {-0.8f, 0, 1.4f});
    SceneObject& rack = piece("Rack", root, {0.1f, -0.05f, 1.25f});
    auto& slide = rack.addComponent<MoveBySteerAngle>();
    slide.WheelCollider = &w;
    slide.Direction.vector3 = {-1, 0, 0};
    slide.Mulriplier = 0.002f;
    const Vector3 start{0.1f, -0.05f, 1.25f};
    struct Case {
        float steer;
        Vector3 expected;
    };
    // 30 degrees x 0.002 is 0.06 along -x, and -15 gives 0.03 the other way. Zero comes last to
    // test the return.
    const Case cases[] = {{30, start + Vector3{-0.06f, 0, 0}}, {-15, start + Vector3{0.03f, 0, 0}}, {0, start}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steer);
        pose(w, 0, c.steer);
        frames(1);
        expectNear(rack.transform().localPosition(), c.expected, 1e-6f);
    }
    EXPECT_EQ(rack.transform().localPosition(), start) << "a straight wheel returns the piece exactly";
    EXPECT_EQ(slide.StartLocalPosition, start);
}

} // namespace
} // namespace suspensiontest
