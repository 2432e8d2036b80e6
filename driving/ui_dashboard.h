// driving/ui_dashboard.h — the speed read-out: "57 Km/h".
//
// Late each frame (after every car has set this frame's Speed, whichever was created first) the
// text of `speed` becomes the car's Speed (a whole number of km/h) in the general number format
// followed by " Km/h"; a parked car reads "0 Km/h". The car is spawned after the HUD starts, so an
// empty `controller` is looked up on the object tagged "Player" until one is found.
#pragma once

#include <string>

#include "driving/smart_car_controller.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace driving {

class UIdashboard final : public engine::Component {
    ENGINE_COMPONENT(UIdashboard)

    ENGINE_FIELD(engine::Ref<SmartCarController>, controller); // empty: the car tagged "Player"
    ENGINE_FIELD(engine::Ref<engine::Text>, speed);            // the read-out

    void onLateFrame() override;
};

// "57 Km/h" for 57: the number as the general format writes it, then the unit.
std::string speedText(float kilometresPerHour);

} // namespace driving
