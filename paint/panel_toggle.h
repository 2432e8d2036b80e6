// paint/panel_toggle.h — shows a UI object while a toggle is on: the painter's save and load slot
// panels follow their toggles through it (Toggle passes its state to SetShown).
#pragma once

#include "engine/core/scene.h"

namespace paint {

class PanelToggle final : public engine::Component {
    ENGINE_COMPONENT(PanelToggle)

    ENGINE_FIELD(engine::ObjectRef, Target); // empty does nothing

    void SetShown(bool shown) {
        if (engine::SceneObject* t = Target.get()) t->setActive(shown);
    }
    void operations(engine::OperationVisitor& o) override { o("SetShown", &PanelToggle::SetShown); }
};

} // namespace paint
