/*
 * Checks two components that turn an object with a camera. BillboardFX keeps its own starting
 * rotation and composes it with the camera's each frame, while BilboardRender simply takes over
 * the main camera's rotation. Both tests place the objects, run frames through the fixture and
 * then compare rotations, so a camera change shows up one frame later.
 */
#include "driving/billboards.h"

#include "driving_fixture.h"
#include "engine/render/camera.h"

namespace {

using driving::BillboardFX;
using driving::BilboardRender;
using drivingtest::DrivingTest;
using drivingtest::expectSameRotation;
using engine::Quaternion;
using engine::SceneObject;

class BillboardsTest : public DrivingTest {
protected:
    // Marking the component isMain is what makes this the camera that unwired billboards follow;
    // "Other Camera" never gets a Camera component.
    SceneObject& makeMainCamera(Quaternion rotation) {
        SceneObject& cam = SceneObject::create("Main Camera");
        cam.transform().setRotation(rotation);
        cam.addComponent<engine::Camera>().isMain = true;
        return cam;
    }
};

TEST_F(BillboardsTest, BillboardFXKeepsItsStartTurnRelativeToTheCamera) {
    const Quaternion start = Quaternion::fromEuler(0, 0, 30);
    SceneObject& cam = makeMainCamera(Quaternion::identity());
    SceneObject& camTwo = SceneObject::create("Other Camera");
    struct Case {
        const char* name;
        SceneObject* wired; // nullptr: the main camera
        SceneObject* turned;
    };
    // Each case turns just the camera that should be followed, so following the other one gives a
    // wrong rotation.
    const Case cases[] = {{"wired camera", &camTwo, &camTwo}, {"empty: the main camera", nullptr, &cam}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& glow = SceneObject::create("Glow");
        glow.transform().setRotation(start);
        auto& fx = glow.addComponent<BillboardFX>();
        if (c.wired) fx.camTransform = &c.wired->transform();
        // This frame runs before any camera turns, so originalRotation is recorded from the
        // untouched object.
        frames(1);
        expectSameRotation(fx.originalRotation, start);
        // Both yaws are checked against the same start, so a component that piled each turn onto
        // the last would fail at -120.
        for (float yaw : {40.0f, -120.0f}) {
            c.turned->transform().setRotation(Quaternion::fromEuler(10, yaw, 0));
            frames(1);
            expectSameRotation(glow.transform().rotation(), c.turned->transform().rotation() * start);
        }
        engine::destroyNow(glow);
    }
}

TEST_F(BillboardsTest, BilboardRenderTakesTheMainCamerasRotation) {
    SceneObject& sign = SceneObject::create("Sign");
    const Quaternion own = Quaternion::fromEuler(0, 77, 0);
    sign.transform().setRotation(own);
    sign.addComponent<BilboardRender>();
    frames(2);
    expectSameRotation(sign.transform().rotation(), own); // no main camera: left as it is

    SceneObject& cam = makeMainCamera(Quaternion::fromEuler(15, -60, 0));
    frames(1);
    expectSameRotation(sign.transform().rotation(), cam.transform().rotation());
    cam.transform().setRotation(Quaternion::fromEuler(0, 170, 0));
    frames(1);
    expectSameRotation(sign.transform().rotation(), cam.transform().rotation());
}

} // namespace
