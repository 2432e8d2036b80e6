/*
 * Gates a click on the button being interactable and shown, then runs its bindings.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace engine {

bool Button::canPress() const {
    return interactable && isShown(*this);
}

bool Button::press() {
    if (!canPress()) {
        log("UI: " + object().path() + " is " + (interactable ? "hidden" : "not interactable") + "; press ignored");
        return false;
    }
    // A binding may destroy this button, so no member is read after this call.
    detail::fireBindings(*this, onClick, {});
    return true;
}

} // namespace engine
