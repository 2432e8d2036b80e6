/*
 * Reads the saved option once at start and hands it to SetOn, which is also registered as a named
 * operation, so both routes change isOn and the wheels together.
 */
#include "driving/traction_control.h"

#include <string>

#include "engine/physics/wheel_collider.h"
#include "engine/save/save_store.h"
#include "progress/save_keys.h"

namespace driving {

namespace keys = progress::keys;

bool savedTractionControl() {
    const int stored = engine::saveStore().readInt(keys::kTractionControl, keys::kTractionControlDefault);
    if (stored == 0 || stored == 1) return stored == 1;
    engine::logWarning("DRIVING: " + std::string(keys::kTractionControl) + " holds " + std::to_string(stored) +
                       " (0 off, 1 on); traction control stays on");
    return true;
}

void TractionControl::onStart() {
    SetOn(savedTractionControl());
}

void TractionControl::SetOn(bool on) {
    isOn = on;
    // The wheels are looked up afresh on each call and not remembered, so one added later keeps
    // its own setting until SetOn runs again.
    for (engine::WheelCollider* wheel : object().getComponentsInChildren<engine::WheelCollider>(true))
        wheel->tractionControl = on;
}

void TractionControl::operations(engine::OperationVisitor& o) {
    o("SetOn", &TractionControl::SetOn);
}

} // namespace driving
