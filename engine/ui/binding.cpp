#include "engine/ui/binding.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Nested firing from bindings that set widgets again (a slider whose handler sets a second slider
// whose handler sets the first). Real chains are one or two deep; more is a loop.
constexpr int kMaxFiringDepth = 8;
int g_firingDepth = 0;

std::string describe(const Component& c) {
    return c.object().path() + " " + std::string(c.typeName());
}

Binding makeBinding(Component& target, std::string operation, std::optional<Arg> argument) {
    if (!target.hasOperation(operation))
        logError("UI: " + describe(target) + " has no operation '" + operation + "'; the binding does nothing");
    return Binding{Ref<Component>(target), std::move(operation), std::move(argument)};
}

} // namespace

Binding bind(Component& target, std::string operation) {
    return makeBinding(target, std::move(operation), std::nullopt);
}

Binding bind(Component& target, std::string operation, Arg argument) {
    return makeBinding(target, std::move(operation), std::move(argument));
}

namespace detail {

bool fireBindings(Component& source, WidgetEvent& event, const Arg& value) {
    if (event.empty()) return true;
    const Ref<Component> self(source);
    if (g_firingDepth >= kMaxFiringDepth) {
        logError("UI: " + describe(source) + ": bindings set widgets in a loop; stopped after " +
                 std::to_string(kMaxFiringDepth) + " levels");
        return true;
    }
    // A binding may add or remove bindings of this very event: walk a copy.
    const WidgetEvent bindings = event;
    ++g_firingDepth;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        Component* target = b.target.get();
        if (!target) continue; // destroyed, or never set: skipped like any missing reference
        const Arg& arg = b.argument ? *b.argument : value;
        const bool ran = target->invoke(b.operation, arg);
        if (!self) {
            --g_firingDepth;
            return false;
        }
        target = b.target.get(); // the operation may have destroyed its own object
        if (!ran && target && i < event.size() && !event[i].reported) {
            event[i].reported = true;
            logError(
                "UI: " + describe(source) + ": " + describe(*target) + "." + b.operation +
                (target->hasOperation(b.operation) ? " does not take '" + argToString(arg) + "'" : " does not exist"));
        }
    }
    --g_firingDepth;
    return true;
}

} // namespace detail
} // namespace engine
