// engine/ui/binding.h — what a widget runs when it is used: named operations of components.
//
//   buy.onClick.push_back(bind(selector, "Buy"));        // Button: no argument
//   page3.onClick.push_back(bind(selector, "Select", 3)); // a fixed argument
//   red.onValueChanged.push_back(bind(paint, "SetRed"));  // Slider: passes its float value
//
// A binding holds a handle, not a pointer: a destroyed target is skipped. A binding without a fixed
// argument passes the widget's own value (slider float, toggle bool, input field string); an
// operation that takes no argument ignores it. The scene builder, a pointer on the drawn widget and
// the automation console all end up in fireBindings(), so they run the same code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

struct Binding {
    ENGINE_RECORD(Binding)
    ENGINE_FIELD(Ref<Component>, target);
    ENGINE_FIELD(std::string, operation);
    std::optional<Arg> argument; // empty: the widget's value; std::monostate: call without argument
    bool reported = false;       // a failing binding logs once, not on every slider step
};

// In call order; reflected as a list ("Button.onClick.0.operation").
using WidgetEvent = std::vector<Binding>;

// Logs one "UI: ..." line when `target` has no operation of that name (a typo in a scene builder).
Binding bind(Component& target, std::string operation);
Binding bind(Component& target, std::string operation, Arg argument);

namespace detail {

// Runs every binding of `event` in order with `value` (or its fixed argument). Stops when a binding
// destroyed `source` (a scene reloaded at once). A binding that fails (no such operation, argument
// does not convert) logs one line naming `source` and is skipped. Re-entry through a binding that
// sets the widget again is allowed a few levels deep, then refused with a log line, so two widgets
// bound to each other cannot recurse without end.
// Returns false when `source` no longer exists afterwards.
bool fireBindings(Component& source, WidgetEvent& event, const Arg& value);

} // namespace detail
} // namespace engine
