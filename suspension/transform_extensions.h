// suspension/transform_extensions.h — set one component of a transform's position, Euler angles or
// scale and keep the other two.
//
// Each setter reads the vector property, replaces one component with `value` and writes the vector
// back through the same property: world position, local position, world Euler angles, local Euler
// angles (degrees, as toEuler() gives them, each in [0, 360)) or local scale.
#pragma once

namespace engine {
class Transform;
}

namespace suspension::TransformExtensions {

void SetPosX(engine::Transform& transform, float value);
void SetPosY(engine::Transform& transform, float value);
void SetPosZ(engine::Transform& transform, float value);

void SetLocalX(engine::Transform& transform, float value);
void SetLocalY(engine::Transform& transform, float value);
void SetLocalZ(engine::Transform& transform, float value);

void SetEulerX(engine::Transform& transform, float value);
void SetEulerY(engine::Transform& transform, float value);
void SetEulerZ(engine::Transform& transform, float value);

void SetLocalEulerX(engine::Transform& transform, float value);
void SetLocalEulerY(engine::Transform& transform, float value);
void SetLocalEulerZ(engine::Transform& transform, float value);

void SetLocalScaleX(engine::Transform& transform, float value);
void SetLocalScaleY(engine::Transform& transform, float value);
void SetLocalScaleZ(engine::Transform& transform, float value);

} // namespace suspension::TransformExtensions
