// engine/ui/toggle.h — an on/off switch.
//
// setIsOn() fires onValueChanged with the new state when it changes; press() is a click on it
// (flips it when shown and interactable), for the drawing and `call OBJECT Toggle.press`.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/binding.h"

namespace engine {

class Toggle : public Component {
    ENGINE_COMPONENT(Toggle)

    ENGINE_FIELD(bool, interactable) = true;
    ENGINE_FIELD(WidgetEvent, onValueChanged); // passes the bool state

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { m_isOn = on; }
    bool press(); // false with one log line when hidden or not interactable

    void computedFields(FieldVisitor& v) { v.visit("isOn", property<&Toggle::isOn, &Toggle::setIsOn>(*this)); }
    void operations(OperationVisitor& o) override {
        o("press", &Toggle::press);
        o("setIsOn", &Toggle::setIsOn);
    }

private:
    bool m_isOn = true; // a new toggle is on
};

} // namespace engine
