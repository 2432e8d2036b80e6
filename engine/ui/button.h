// engine/ui/button.h — a push button.
//
// press() is what a click is: the drawing calls it when a pointer is released over the button,
// the console's `click OBJECT` invokes its "press" operation. Both therefore refuse a button the
// player could not click (hidden, or not interactable).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/binding.h"

namespace engine {

class Button : public Component {
    ENGINE_COMPONENT(Button)

    ENGINE_FIELD(bool, interactable) = true; // false: drawn greyed out, press() refused
    ENGINE_FIELD(WidgetEvent, onClick);      // called without argument unless a binding fixes one

    // Runs onClick when the button is shown (isShown) and interactable; false with one log line
    // otherwise.
    bool press();
    bool canPress() const;

    void operations(OperationVisitor& o) override { o("press", &Button::press); }
};

} // namespace engine
