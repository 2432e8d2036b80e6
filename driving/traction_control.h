// driving/traction_control.h — the player's traction-control option, applied to a car's wheels.
//
// Sits on the root object of every car template. When the car starts (so when a driving scene
// starts) it reads the option "TractionControl" (1 on, 0 off; on when never set) and switches
// traction control on every WheelCollider of the car to match, inactive wheels included. The
// options screen writes the option; SetOn switches a car already on the road without saving.
#pragma once

#include "engine/core/scene.h"

namespace driving {

class TractionControl final : public engine::Component {
    ENGINE_COMPONENT(TractionControl)

    ENGINE_FIELD(bool, isOn) = true; // output: what the car's wheels were last given

    // Every wheel of this car on or off, now; the saved option stays as it is.
    void SetOn(bool on);

    void onStart() override;
    void operations(engine::OperationVisitor& o) override;
};

// The saved option: 0 off, 1 on, never set on. Any other value logs one line and counts as on,
// the safer of the two.
bool savedTractionControl();

} // namespace driving
