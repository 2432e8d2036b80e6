// engine/ui/image.h — a picture or a coloured box, optionally partly filled (progress bars).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Which part of the image a fillAmount below 1 keeps.
enum class FillMethod { Horizontal, Vertical, Radial360 }; // from the left, from the bottom, clockwise from the top

class Image : public Component {
    ENGINE_COMPONENT(Image)

    // Resource name of the texture or sprite; empty draws a plain box of `color`. The drawing
    // resolves the name; an unknown one draws the plain box and logs once.
    ENGINE_FIELD(std::string, sprite);
    ENGINE_FIELD(Color, color) = Color::white(); // multiplies the texture
    ENGINE_FIELD(FillMethod, fillMethod) = FillMethod::Horizontal;
    ENGINE_FIELD(bool, preserveAspect) = false;

    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount); // clamped to 0..1; NaN is refused with a log line

    void computedFields(FieldVisitor& v) {
        v.visit("fillAmount", property<&Image::fillAmount, &Image::setFillAmount>(*this));
    }

private:
    float m_fillAmount = 1;
};

} // namespace engine
