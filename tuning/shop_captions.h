// tuning/shop_captions.h — the words beside the shops' pictures: which category is open and, in the
// body-kit shop, which of its parts the car shows ("Hood  2 / 4"). The shops themselves only show a
// picture per category; a player should not have to guess what it means or how many parts follow.
//
// Each caption follows its shop late in every frame, whatever changed it (a button, the hand-over, a
// console call), so no operation of the shop has to remember it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "tuning/performance_tuning.h"
#include "tuning/tuning_controller.h"

namespace tuning {

class BodyKitCaption final : public engine::Component {
    ENGINE_COMPONENT(BodyKitCaption)

    ENGINE_FIELD(engine::Ref<TuningController>, Shop);
    ENGINE_FIELD(engine::Ref<engine::Text>, Caption);
    ENGINE_FIELD(std::vector<std::string>, Names); // per category number

    void onLateFrame() override;
};

class PerformanceCaption final : public engine::Component {
    ENGINE_COMPONENT(PerformanceCaption)

    ENGINE_FIELD(engine::Ref<PerformanceTuning>, Shop);
    ENGINE_FIELD(engine::Ref<engine::Text>, Caption);
    ENGINE_FIELD(std::vector<std::string>, Names); // per category number

    void onLateFrame() override;
};

// "Hood  2 / 4" for part 1 of a list of 4 (counting from 1, as a player does); the name alone when
// the list is empty or the category has no name.
std::string partCaption(const std::string& name, int index, int count);

} // namespace tuning
