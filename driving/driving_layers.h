// driving/driving_layers.h — the physics layers the driving parts put their triggers on.
//
// A crash sensor plays a crash for every collider that enters it, with no filter of its own; a
// trigger zone is a collider too, so a car driving into a zone would "crash" into thin air. The
// two layers below never meet, which keeps the sensor for what the car can really hit.
#pragma once

namespace driving {

inline constexpr int kCrashSensorLayer = 8; // the car's crash trigger (CrashSound)
inline constexpr int kTriggerZoneLayer = 9; // ShowUI / ShowUI1 zones

// Sensors and zones stop seeing each other; the layer matrix is world-wide, so once per scene
// that has both is enough (calling again changes nothing).
void keepCrashSensorsOutOfZones();

} // namespace driving
