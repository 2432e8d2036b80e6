/*
 * Keeps a label in step with its slider, with scaling, rounding, sign and unit handled in
 * readoutText.
 */
#include "tuning/slider_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tuning {

std::string readoutText(float value, float scale, int decimals, bool showSign, const std::string& unit) {
    double shown = static_cast<double>(value) * scale;
    const int places = std::clamp(decimals, 0, 6);
    // A value that rounds to zero reads "0", never "-0.0".
    if (std::fabs(shown) < 0.5 * std::pow(10.0, -places)) shown = 0;
    char text[64];
    // The sign test follows the zeroing: at one decimal 0.04 has become 0 and reads "0.0", without
    // a plus. Longer text is cut to 63 characters.
    std::snprintf(text, sizeof text, showSign && shown > 0 ? "+%.*f" : "%.*f", places, shown);
    return text + unit;
}

void SliderReadout::onLateFrame() {
    engine::Slider* slider = Source.get();
    engine::Text* label = Label.get();
    if (!slider || !label) return;
    label->text = readoutText(slider->value(), Scale, Decimals, Signed, Unit);
}

} // namespace tuning
