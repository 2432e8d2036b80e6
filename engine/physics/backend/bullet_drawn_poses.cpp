// Drawn poses: what the Transform of an interpolating body shows between physics steps.
//
// A step lands every 0.02 s while frames come at their own rate, so a Transform written only by
// the steps stands still in some frames and jumps in others. A body with `interpolation` shows
// instead, after the frame's steps, the pose blended between where the last step started and
// where it ended (Extrapolate: carried on past the end by the last step's motion); the next step
// first puts the simulated pose back, so the simulation never sees a drawn pose. Game code that
// moves the Transform in between is told from the world by comparing with the pose the world
// wrote last, drawn or simulated: such a move stays, is not blended over, and the next step
// teleports the body there.
#include "engine/physics/backend/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/backend/bullet_math.h"

namespace engine::physics::bullet {

namespace {

bool transformUnmoved(const BodyRecord& r) {
    const Transform& t = r.body->transform();
    return sameVector(t.position(), r.lastPosition) && t.rotation() == r.lastRotation;
}

} // namespace

void World::simulatedPose(const BodyRecord& r, Vector3& p, Quaternion& q) const {
    const btTransform& w = r.rb->getWorldTransform();
    q = normalized(fromBt(w.getRotation()));
    p = fromBt(w.getOrigin()) - q * r.centerOfMass;
}

void World::writeSimulatedPose(BodyRecord& r) {
    Vector3 p;
    Quaternion q;
    simulatedPose(r, p, q);
    Transform& t = r.body->transform();
    t.setPositionAndRotation(p, q);
    // Read back: under a parent the round trip through local values may move the last bit.
    r.lastPosition = t.position();
    r.lastRotation = t.rotation();
    r.drawn = false;
}

void World::restoreSimulatedPoses() {
    for (auto& [b, rp] : m_bodies) {
        BodyRecord& r = *rp;
        if (!r.drawn) continue;
        r.drawn = false;
        detail::setWheelPoseBlend(r.wheels, 1.0f);
        // Moved by game code: readComponents teleports the body there.
        if (r.rb && transformUnmoved(r)) writeSimulatedPose(r);
    }
}

void World::afterPhysics(float alpha) {
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    for (auto& [b, rp] : m_bodies) {
        BodyRecord& r = *rp;
        const RigidBodyInterpolation mode = r.body->interpolation;
        if (mode == RigidBodyInterpolation::None || !r.rb || !r.stepped || r.kinematic) continue;
        if (!transformUnmoved(r)) {
            // Game code's pose stays until the next step teleports the body there.
            detail::setWheelPoseBlend(r.wheels, 1.0f);
            continue;
        }
        Vector3 cur;
        Quaternion curRot;
        simulatedPose(r, cur, curRot);
        if (sameVector(cur, r.prevPosition) && curRot == r.prevRotation) continue; // at rest
        Vector3 p;
        Quaternion q;
        float wheelBlend = alpha;
        if (mode == RigidBodyInterpolation::Interpolate) {
            p = lerpUnclamped(r.prevPosition, cur, alpha);
            q = slerp(r.prevRotation, curRot, alpha);
        } else {
            p = cur + (cur - r.prevPosition) * alpha;
            q = normalized(slerp(Quaternion::identity(), curRot * inverse(r.prevRotation), alpha) * curRot);
            wheelBlend = 1.0f + alpha;
        }
        Transform& t = r.body->transform();
        t.setPositionAndRotation(p, q);
        r.lastPosition = t.position();
        r.lastRotation = t.rotation();
        r.drawn = true;
        detail::setWheelPoseBlend(r.wheels, wheelBlend);
    }
}

} // namespace engine::physics::bullet
