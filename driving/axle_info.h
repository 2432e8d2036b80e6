// driving/axle_info.h — one axle of a SmartCarController: two wheels and what the axle does.
#pragma once

#include "engine/core/reflect.h"
#include "engine/physics/wheel_collider.h"

namespace driving {

struct AxleInfo {
    ENGINE_RECORD(AxleInfo)
    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, leftWheel);
    ENGINE_FIELD(engine::Ref<engine::WheelCollider>, rightWheel);
    ENGINE_FIELD(bool, motor) = false;    // receives motor torque
    ENGINE_FIELD(bool, steering) = false; // steers
};

} // namespace driving
