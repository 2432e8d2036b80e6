/*
 * Keeps the value inside the range and reports changes. Values pass through store(), which
 * constrains them and tells setValue() whether to fire; the range and rounding setters write their
 * field first, then send the current value down the same path.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

float Slider::constrained(float v) const {
    // std::clamp needs its low bound first, and m_min may be the larger.
    const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) {
        v = static_cast<float>(roundHalfEven(v));
        // Rounding may leave a fractional range ([0.2, 0.8] has no whole number): stay inside it.
        v = std::clamp(v, lo, hi);
    }
    return v;
}

bool Slider::store(float v) {
    // NaN would pass the clamp and differ from every stored value.
    if (std::isnan(v)) {
        logWarning("UI: " + object().path() + " Slider.value NaN refused; keeping " + formatFloat(m_value));
        return false;
    }
    v = constrained(v);
    if (v == m_value) return false;
    m_value = v;
    return true;
}

void Slider::setValue(float v) {
    if (store(v)) detail::fireBindings(*this, onValueChanged, m_value);
}

void Slider::setValueWithoutNotify(float v) {
    store(v);
}

float Slider::normalizedValue() const {
    if (m_min == m_max) return 0;
    // Reversed ranges work too: min 10, max 0, value 7.5 gives -2.5 / -10 = 0.25.
    return clamp01((m_value - m_min) / (m_max - m_min));
}

void Slider::setNormalizedValue(float t) {
    if (std::isnan(t)) return setValue(t); // refused with the same log line
    setValue(m_min + (m_max - m_min) * clamp01(t));
}

void Slider::refit() {
    setValue(m_value);
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v)) {
        logWarning("UI: " + object().path() + " Slider.minValue must be finite; keeping " + formatFloat(m_min));
        return;
    }
    m_min = v;
    refit();
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v)) {
        logWarning("UI: " + object().path() + " Slider.maxValue must be finite; keeping " + formatFloat(m_max));
        return;
    }
    m_max = v;
    refit();
}

void Slider::setRange(float lo, float hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        logWarning("UI: " + object().path() + " Slider range must be finite; keeping " + formatFloat(m_min) + ".." +
                   formatFloat(m_max));
        return;
    }
    // Both ends change before the refit, so bindings fire at most once: from 0..1 to 5..10, 0.5
    // goes straight to 5, where separate setters would stop at 1 first.
    m_min = lo;
    m_max = hi;
    refit();
}

void Slider::setWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    refit();
}

} // namespace engine
