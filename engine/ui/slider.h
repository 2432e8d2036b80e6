// engine/ui/slider.h — a value between minValue and maxValue (stat bars, colour channels).
//
// setValue() clamps to the range (either order of min and max), rounds to a whole number when
// wholeNumbers is set (a half to the even neighbour), and fires onValueChanged with the value it
// kept — only when that differs from the value before. Changing the range or wholeNumbers moves
// the value into the new range the same way. The drawing calls setValue() while the player drags
// (only when interactable); code sets the value whenever it likes, interactable or not.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/binding.h"

namespace engine {

class Slider : public Component {
    ENGINE_COMPONENT(Slider)

    ENGINE_FIELD(bool, interactable) = true;
    ENGINE_FIELD(WidgetEvent, onValueChanged); // passes the float value

    float value() const { return m_value; }
    void setValue(float value);              // NaN is refused with a log line
    void setValueWithoutNotify(float value); // same clamping, fires nothing
    // 0 at minValue, 1 at maxValue; 0 for an empty range. Handle position for the drawing.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    bool wholeNumbers() const { return m_wholeNumbers; }
    void setMinValue(float v);
    void setMaxValue(float v);
    void setRange(float minValue, float maxValue); // sets both before moving the value once
    void setWholeNumbers(bool whole);

    void computedFields(FieldVisitor& v) {
        v.visit("minValue", property<&Slider::minValue, &Slider::setMinValue>(*this));
        v.visit("maxValue", property<&Slider::maxValue, &Slider::setMaxValue>(*this));
        v.visit("wholeNumbers", property<&Slider::wholeNumbers, &Slider::setWholeNumbers>(*this));
        v.visit("value", property<&Slider::value, &Slider::setValue>(*this));
    }
    void operations(OperationVisitor& o) override { o("setValue", &Slider::setValue); }

private:
    float constrained(float v) const;
    bool store(float v); // true when the value changed
    void refit();        // after a range or rounding change

    float m_min = 0, m_max = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
};

} // namespace engine
