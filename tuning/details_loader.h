// tuning/details_loader.h — the ride height the player set in the garage's stance panel, on a spawned
// car.
//
// Sits on each drivable car template. At start it reads CarName + "_FrontHeight" (float, default 0)
// and lengthens the suspension of every wheel collider in `colliers` so the body rests that much
// higher (or lower) above its wheels, as the garage model showed it. Camber, offset and the rear
// height are not applied on the road.
//
// The garage's height is metres of body lift; a wheel collider rests at targetPosition along its
// travel, so its travel grows by height / targetPosition for the body to rise by height. A stored
// height outside kStanceLimits (stance_limits.h) or a NaN applies nothing, with one log line; no travel
// ever drops below kMinSuspensionDistance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/wheel_collider.h"

namespace tuning {

inline constexpr float kMinSuspensionDistance = 0.02f; // metres: a wheel keeps some travel

class DetailsLoader final : public engine::Component {
    ENGINE_COMPONENT(DetailsLoader)

    ENGINE_FIELD(std::string, CarName); // the car's name in the stance keys
    ENGINE_FIELD(std::vector<engine::Ref<engine::WheelCollider>>, colliers);

    void onStart() override;
};

// Metres of travel that lift a body resting on `wheel` by `height` metres.
float travelForLift(const engine::WheelCollider& wheel, float height);

} // namespace tuning
