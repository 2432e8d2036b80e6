// content/driving/car_crash_parts.h — what a driving car needs to take a crash.
//
//   <car root>       CarDamage denting the mesh of each of `panels` (modelled at the car's scale);
//                    a panel without a MeshFilter (an empty stock part) is left out
//     CrashSensor    a trigger box just around the body and its kit, on kCrashSensorLayer, with an
//                    AudioSource and a CrashSound playing the generated crash clips
//
// The sensor starts above the body's underside, so the road under the wheels never enters it; a
// landing that bottoms the car out, or anything the body runs into, does.
#pragma once

#include <vector>

#include "engine/core/scene.h"

namespace content {

// `bodySize` is the painted body's box (metres, centred on the root); `roofHeight` the top of the
// cabin above the root's origin.
void addCrashParts(engine::SceneObject& car, engine::Vector3 bodySize, float roofHeight,
                   const std::vector<engine::SceneObject*>& panels);

} // namespace content
