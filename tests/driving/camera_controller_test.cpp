#include "driving/camera_controller.h"

#include "driving_fixture.h"

namespace {

using driving::CameraController;
using drivingtest::DrivingTest;
using drivingtest::expectNear;
using drivingtest::expectSameRotation;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

TEST_F(DrivingTest, CameraControllerEasesOntoThePlayerAndSettlesToWorldForward) {
    SceneObject& cam = SceneObject::create("Camera");
    cam.transform().setRotation(Quaternion::fromEuler(0, 90, 0));
    auto& follower = cam.addComponent<CameraController>();
    frames(5, 0.1f);
    expectNear(cam.transform().position(), {0, 0, 0}, 0); // nothing tagged yet: stands still
    EXPECT_FALSE(follower.Target);

    SceneObject& car = SceneObject::create("Car");
    car.setTag("Player");
    car.transform().setPosition({10, 0, 0});
    frames(1, 0.1f);
    EXPECT_EQ(follower.Target.get(), &car.transform());
    // FollowIntensity 3 x 0.1 s: 30 % of the way to the car and to the identity rotation.
    expectNear(cam.transform().position(), {3, 0, 0}, 1e-5f);
    expectSameRotation(cam.transform().rotation(), engine::slerp(Quaternion::fromEuler(0, 90, 0), Quaternion::identity(), 0.3f));

    // The tag is looked up anew every frame: a new car takes over.
    car.setTag("Untagged");
    SceneObject& other = SceneObject::create("Other");
    other.setTag("Player");
    other.transform().setPosition({0, 0, -50});
    frames(60, 0.1f);
    EXPECT_EQ(follower.Target.get(), &other.transform());
    expectNear(cam.transform().position(), {0, 0, -50}, 1e-3f);
    expectSameRotation(cam.transform().rotation(), Quaternion::identity());
}

} // namespace
