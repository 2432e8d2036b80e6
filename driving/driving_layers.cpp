/*
 * Turns off contact between the crash-sensor and trigger-zone layers in the physics engine.
 */
#include "driving/driving_layers.h"

#include "engine/physics/physics.h"

namespace driving {

void keepCrashSensorsOutOfZones() {
    engine::Physics::ignoreLayerCollision(kCrashSensorLayer, kTriggerZoneLayer);
}

} // namespace driving
