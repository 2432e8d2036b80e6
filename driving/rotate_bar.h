// driving/rotate_bar.h — spins its object steadily about its own z axis (a spinner, a marker).
#pragma once

#include "engine/core/scene.h"

namespace driving {

class RotateBar final : public engine::Component {
    ENGINE_COMPONENT(RotateBar)

    ENGINE_FIELD(float, speed) = 3; // degrees per second; a full turn takes 120 s at the default

    void onFrame() override;
};

} // namespace driving
