/*
 * Switches the Target panel's active flag and keeps no state itself, so Toggle inverts whatever
 * the panel reports then.
 */
#include "garage/panel_switch.h"

namespace garage {

void PanelSwitch::Show() {
    if (engine::SceneObject* panel = Target.get()) panel->setActive(true);
}

void PanelSwitch::Hide() {
    if (engine::SceneObject* panel = Target.get()) panel->setActive(false);
}

void PanelSwitch::Toggle() {
    if (engine::SceneObject* panel = Target.get()) panel->setActive(!panel->active());
}

} // namespace garage
