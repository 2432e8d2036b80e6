// tuning/tuning_loader.h — shows the body kit the player fitted in the garage on a spawned car.
//
// Sits on each drivable car template. At start it reads the seven fitted part indices of car
// `CarNumber` and the plate text, then shows one object per category list and hides the others.
// Ownership is not read: whatever index the shop stored as fitted is shown. An empty list is
// skipped (all four wheels when WheelFL is empty); an index beyond a list shows part 0 with one
// log line.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/render/text3d.h"
#include "tuning/body_kit_parts.h"

namespace tuning {

// The lists (FrontBumpers .. WheelRL) and the loaded indices (FrontBumperSelected .. WheelSelected)
// come from BodyKitParts.
class TuningLoader final : public BodyKitParts {
    ENGINE_COMPONENT(TuningLoader)

    ENGINE_FIELD(int, CarNumber) = 0; // car index in the garage's car order: selects the SaveStore keys
    ENGINE_FIELD(bool, LoadPlate) = true;
    ENGINE_FIELD(engine::Ref<engine::Text3D>, PlateText);
    ENGINE_FIELD(std::string, PlateTextLoaded) = "null";

    // Shows the given part of each category, the wheel design on all four wheels, and the loaded
    // plate text when LoadPlate is set.
    void UpdateTuning(int frontBumper, int rearBumper, int sideSkirt, int hood, int roof, int spoiler, int wheel);

    void onStart() override;
};

} // namespace tuning
