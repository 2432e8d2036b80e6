// driving/player.h — moves an object with the two input axes, without physics (a free camera, a
// test dummy).
//
// Each frame, in this order: along its own forward axis by moveSpeed x "Vertical" x frame time,
// then about its own up axis by rotationSpeed x "Horizontal" x frame time degrees.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class Player final : public engine::Component {
    ENGINE_COMPONENT(Player)

    ENGINE_FIELD(float, moveSpeed) = 20;     // units per second at full "Vertical"
    ENGINE_FIELD(float, rotationSpeed) = 30; // degrees per second at full "Horizontal"

    void onFrame() override;
};

} // namespace driving
