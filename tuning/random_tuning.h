// tuning/random_tuning.h — a random body kit for car models without saved state.
//
// At start draws one entry per category from the shared generator (FrontBumpers, RearBumpers,
// SideSkirts, Hoods, Roofs, spoilers, then WheelFR for the wheel design) and shows it. An empty
// list draws 0 and shows nothing.
#pragma once

#include "engine/core/scene.h"
#include "tuning/body_kit_parts.h"

namespace tuning {

// The lists (FrontBumpers .. WheelRL) and the drawn indices (FrontBumperSelected .. WheelSelected)
// come from BodyKitParts.
class RandomTuning final : public BodyKitParts {
    ENGINE_COMPONENT(RandomTuning)

    void UpdateTuning(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler, int wheel);

    void onStart() override;
};

} // namespace tuning
