/*
 * Carries a beam axle on two wheel colliders. Creation makes the pivot and measures the track
 * width; each late frame then reads the wheel centres in the pivot's space, places and rolls the
 * axle, and spins the wheel views. The pivot is a sibling of the axle, so moving the axle never
 * shifts the frame its wheel heights are measured in.
 */
#include "suspension/axle.h"

#include <cmath>

#include "suspension/pivot.h"

namespace suspension {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

void spin(const engine::Ref<Transform>& view, const engine::WheelCollider& wheel) {
    Transform* t = view.get();
    if (!t) return;
    // One rpm is 360 degrees in 60 seconds, hence 6 degrees per second: 100 rpm over a 0.02 s
    // frame turns the view 12 degrees.
    const float degrees = wheel.rpm() * 6.0f * engine::Time::deltaTime();
    t->setLocalRotation(t->localRotation() * Quaternion::angleAxis(degrees, Vector3::right()));
}

} // namespace

void Axle::onCreate() {
    TransformHelper = &createPivot(transform(), PivotRotation::Upright);
    const engine::WheelCollider* left = LeftWheelCollider.get();
    const engine::WheelCollider* right = RightWheelCollider.get();
    if (!m_missingWheels.check(left && right, *this, "needs both wheel colliders; the axle stays where it is"))
        return;
    // World positions here; the late frame overwrites both fields with pivot-local ones, while
    // Distance keeps this first measurement.
    LeftWheelPosition = left->getWorldPose().position;
    RightWheelPosition = right->getWorldPose().position;
    Distance = engine::distance(LeftWheelPosition, RightWheelPosition);
    // Both wheels on one point would divide the roll by zero and hand the renderer a NaN rotation.
    if (!(Distance > 0))
        engine::logError("SUSPENSION: " + object().path() +
                         " Axle: both wheel centres lie on one point; the axle will not roll");
}

void Axle::onLateFrame() {
    const engine::WheelCollider* left = LeftWheelCollider.get();
    const engine::WheelCollider* right = RightWheelCollider.get();
    const Transform* helper = TransformHelper.get();
    if (!m_missingWheels.check(left && right && helper, *this,
                               "needs both wheel colliders and its pivot; the axle stays where it is"))
        return;
    LeftWheelPosition = helper->pointToLocal(left->getWorldPose().position);
    RightWheelPosition = helper->pointToLocal(right->getWorldPose().position);
    const float ly = LeftWheelPosition.y, ry = RightWheelPosition.y;
    Transform& t = transform();
    t.setLocalPosition(helper->localPosition() + Vector3{0, (ly + ry) / 2, 0});
    // With left y 0, right y 0.1, Distance 1.5 and multiplier 45 the roll is 3 degrees.
    const float roll =
        Distance > 0 ? (ly <= ry ? AngleMiltiplier : -AngleMiltiplier) * std::fabs(ly - ry) / Distance : 0.0f;
    t.setLocalRotation(Quaternion::angleAxis(roll, Vector3::forward()));
    spin(LeftWheelView, *left);
    spin(RightWheelView, *right);
}

} // namespace suspension
