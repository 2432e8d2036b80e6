// SmartCameraController, in the order the frame calls it:
//   | onPhysicsStep   back to the stepped pose (unless something else moved the rig), ease one step
//   | onFrame         find the car, read the reverse flag and the B key
//   | onLateFrame     draw the part of the next step that game time has already run into
#include "driving/smart_camera_controller.h"

#include "engine/input/input.h"

namespace driving {

using engine::Pose;
using engine::Quaternion;
using engine::Time;
using engine::Transform;
using engine::Vector3;

namespace {

Pose poseOf(const Transform& t) {
    return {t.position(), t.rotation()};
}

bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

} // namespace

Quaternion backwardView(Quaternion forwardView) {
    // About the view's own up rather than the world's: on a slope the back view then looks down the
    // road behind the car instead of into the sky over it, and on level ground the two agree.
    return forwardView * Quaternion::angleAxis(180, Vector3::up());
}

void SmartCameraController::onFrame() {
    if (!Car)
        if (engine::SceneObject* player = engine::findWithTag("Player")) Car = &player->transform();
    if (!controller)
        if (Transform* car = Car.get()) controller = car->getComponent<SmartCarController>();
    const SmartCarController* car = controller.get();
    IsReversed = (car && car->isReversed) || engine::Input::getKey(engine::KeyCode::B);
}

Pose SmartCameraController::eased(const Pose& from, const Transform& car, float dt, float progress) const {
    return {engine::lerp(from.position, car.position(), dt * PositionLerpTime * progress),
            engine::nlerp(from.rotation, car.rotation(), dt * RotationLerpTime * progress)};
}

void SmartCameraController::show(const Pose& forward) {
    Transform& t = transform();
    t.setPositionAndRotation(forward.position, IsReversed ? backwardView(forward.rotation) : forward.rotation);
    // Read back: under a parent the round trip through local values may move the last bit, and the
    // next step must recognise its own drawing.
    m_drawn = poseOf(t);
}

void SmartCameraController::onPhysicsStep() {
    const Transform* car = Car.get();
    if (!car) return;
    // The step eases from where the last step left the rig, not from the pose drawn since; a rig
    // moved by other code (a teleport, the console) is taken where it now stands.
    const Pose from = m_hasStep && samePose(poseOf(transform()), m_drawn) ? m_stepped : poseOf(transform());
    m_stepped = eased(from, *car, Time::deltaTime(), 1.0f);
    m_hasStep = true;
    show(m_stepped);
}

void SmartCameraController::onLateFrame() {
    if (!m_hasStep) return;
    if (!samePose(poseOf(transform()), m_drawn)) {
        m_hasStep = false; // moved by other code since: its pose stays until the next step
        return;
    }
    const Transform* car = Car.get();
    if (!car) return;
    const float step = Time::fixedDeltaTime();
    const float progress = engine::clamp01((Time::time() - Time::fixedTime()) / step);
    show(progress > 0 ? eased(m_stepped, *car, step, progress) : m_stepped);
}

} // namespace driving
