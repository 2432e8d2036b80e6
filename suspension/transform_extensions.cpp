/*
 * Changes one axis of a transform's position, Euler angles or scale through a shared template.
 * Five constants bind that template to a getter and setter pair, and each public function picks
 * one constant and one axis. Nothing is kept between calls, so setting three axes costs three full
 * reads and writes.
 */
#include "suspension/transform_extensions.h"

#include "engine/core/transform.h"

namespace suspension::TransformExtensions {

using engine::Transform;
using engine::Vector3;

namespace {

// One property of a transform as a getter and a setter, so every setter below is the same three steps.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3)>
void setComponent(Transform& t, float Vector3::*component, float value) {
    // The untouched components are whatever the getter returns now: with (1, 2, 3) and y set to 5,
    // the setter receives (1, 5, 3).
    Vector3 v = (t.*Get)();
    v.*component = value;
    (t.*Set)(v);
}

// Both halves of a pair must name the same property; a local getter with a world setter would
// write the other two components back in the wrong space.
constexpr auto kPosition = &setComponent<&Transform::position, &Transform::setPosition>;
constexpr auto kLocalPosition = &setComponent<&Transform::localPosition, &Transform::setLocalPosition>;
constexpr auto kEuler = &setComponent<&Transform::eulerAngles, &Transform::setEulerAngles>;
constexpr auto kLocalEuler = &setComponent<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>;
constexpr auto kLocalScale = &setComponent<&Transform::localScale, &Transform::setLocalScale>;

} // namespace

void SetPosX(Transform& t, float value) { kPosition(t, &Vector3::x, value); }
void SetPosY(Transform& t, float value) { kPosition(t, &Vector3::y, value); }
void SetPosZ(Transform& t, float value) { kPosition(t, &Vector3::z, value); }

void SetLocalX(Transform& t, float value) { kLocalPosition(t, &Vector3::x, value); }
void SetLocalY(Transform& t, float value) { kLocalPosition(t, &Vector3::y, value); }
void SetLocalZ(Transform& t, float value) { kLocalPosition(t, &Vector3::z, value); }

// One orientation can have several Euler triples, so the two angles kept are those the getter
// gives, which may differ from values set earlier.
void SetEulerX(Transform& t, float value) { kEuler(t, &Vector3::x, value); }
void SetEulerY(Transform& t, float value) { kEuler(t, &Vector3::y, value); }
void SetEulerZ(Transform& t, float value) { kEuler(t, &Vector3::z, value); }

void SetLocalEulerX(Transform& t, float value) { kLocalEuler(t, &Vector3::x, value); }
void SetLocalEulerY(Transform& t, float value) { kLocalEuler(t, &Vector3::y, value); }
void SetLocalEulerZ(Transform& t, float value) { kLocalEuler(t, &Vector3::z, value); }

void SetLocalScaleX(Transform& t, float value) { kLocalScale(t, &Vector3::x, value); }
void SetLocalScaleY(Transform& t, float value) { kLocalScale(t, &Vector3::y, value); }
void SetLocalScaleZ(Transform& t, float value) { kLocalScale(t, &Vector3::z, value); }

} // namespace suspension::TransformExtensions
