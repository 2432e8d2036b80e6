// garage/panel_switch.h — shows or hides one UI object; the interface's own wiring for panels that
// the garage components open but never close (the not-enough-money panel, the main menu after the
// damage display).
//
//   closeButton.onClick.push_back(engine::bind(selector, "NotMoneyBack"));
//   closeButton.onClick.push_back(engine::bind(panelSwitch, "Hide"));
#pragma once

#include "engine/core/scene.h"

namespace garage {

class PanelSwitch final : public engine::Component {
    ENGINE_COMPONENT(PanelSwitch)

    ENGINE_FIELD(engine::ObjectRef, Target); // the panel; empty does nothing

    void Show();
    void Hide();
    void Toggle();

    void operations(engine::OperationVisitor& o) override {
        o("Show", &PanelSwitch::Show);
        o("Hide", &PanelSwitch::Hide);
        o("Toggle", &PanelSwitch::Toggle);
    }
};

} // namespace garage
