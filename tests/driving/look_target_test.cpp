#include "driving/look_target.h"

#include "driving_fixture.h"

namespace {

using driving::LookTarget;
using drivingtest::DrivingTest;
using drivingtest::expectSameRotation;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

TEST_F(DrivingTest, LookTargetTurnsTowardsItsTargetEachPhysicsStep) {
    SceneObject& turret = SceneObject::create("Turret");
    auto& look = turret.addComponent<LookTarget>();
    SceneObject& target = SceneObject::create("Target");
    target.transform().setPosition({10, 0, 0});
    frames(3, 0.02f);
    expectSameRotation(turret.transform().rotation(), Quaternion::identity()); // no target: as it was

    look.Target = &target.transform();
    frames(1, 0.02f); // one step: SmoothTime 3 x 0.02 s
    const Quaternion toTarget = Quaternion::lookRotation({1, 0, 0});
    expectSameRotation(turret.transform().rotation(), engine::slerp(Quaternion::identity(), toTarget, 0.06f));
    frames(1, 0.0f); // a frame without a physics step turns nothing
    expectSameRotation(turret.transform().rotation(), engine::slerp(Quaternion::identity(), toTarget, 0.06f));
    frames(200, 0.02f);
    expectSameRotation(turret.transform().rotation(), toTarget);

    // A target on the object itself gives no direction: the turret keeps looking where it did.
    target.transform().setPosition(turret.transform().position());
    frames(5, 0.02f);
    expectSameRotation(turret.transform().rotation(), toTarget);
}

} // namespace
