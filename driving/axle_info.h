// driving/axle_info.h — one axle of a SmartCarController: two wheels and what the axle does.
#pragma once

#include "engine/core/reflect.h"
#include "engine/physics/wheel_collider.h"

namespace driving {

struct AxleInfo {
    engine::Ref<engine::WheelCollider> leftWheel;
    engine::Ref<engine::WheelCollider> rightWheel;
    bool motor = false;    // receives motor torque
    bool steering = false; // steers

    void fields(engine::FieldVisitor& v) {
        v("leftWheel", leftWheel);
        v("rightWheel", rightWheel);
        v("motor", motor);
        v("steering", steering);
    }
};

} // namespace driving
