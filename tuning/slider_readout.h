// tuning/slider_readout.h — a slider's value in words beside it ("+3.0°", "-2 cm", "355 Nm"), so the
// stance and stat bars say what they show. Follows the slider late in every frame.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace tuning {

class SliderReadout final : public engine::Component {
    ENGINE_COMPONENT(SliderReadout)

    ENGINE_FIELD(engine::Ref<engine::Slider>, Source);
    ENGINE_FIELD(engine::Ref<engine::Text>, Label);
    ENGINE_FIELD(float, Scale) = 1; // shown value = slider value x Scale (metres as centimetres: 100)
    ENGINE_FIELD(int, Decimals) = 0;
    ENGINE_FIELD(bool, Signed) = false; // "+3.0" for positive values
    ENGINE_FIELD(std::string, Unit);    // appended as written: "°", " cm", " Nm"

    void onLateFrame() override;
};

// The text a readout shows for `value`.
std::string readoutText(float value, float scale, int decimals, bool showSign, const std::string& unit);

} // namespace tuning
