/*
 * Flips or sets the state and fires bindings on a real change.
 */
#include "engine/ui/toggle.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (on == m_isOn) return;
    // Stored before firing, so a binding that sets the same state again returns at once.
    m_isOn = on;
    detail::fireBindings(*this, onValueChanged, on);
}

bool Toggle::press() {
    if (!interactable || !isShown(*this)) {
        log("UI: " + object().path() + " is " + (interactable ? "hidden" : "not interactable") + "; press ignored");
        return false;
    }
    setIsOn(!m_isOn);
    return true;
}

} // namespace engine
