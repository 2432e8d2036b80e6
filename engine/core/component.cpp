// Component: its owner, its enabled flag, and the routines, timed calls and operations it runs.
#include "engine/core/component.h"

#include <algorithm>
#include <optional>

#include "engine/core/assert.h"
#include "engine/core/detail/world.h"

namespace engine {

// Gives a component its link to its object, its enabled state and its ways of running work.
// Routines and timed calls are not kept in the component but in lists in detail::world(), marked
// with the component's id, so stopping, cancelling and querying search those lists. A new routine
// runs at once up to its first wait, while a timed call is only recorded here. Operations are
// looked up by name through operations() on each request.
Component::~Component() = default;

SceneObject& Component::object() const {
    ENGINE_ASSERT(m_owner && "component used before it was added to an object");
    return *m_owner;
}

Transform& Component::transform() const { return object().transform(); }

// Setting the same value again does nothing; refreshComponent() runs only on a change, after the
// flag is stored.
void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    detail::refreshComponent(*this);
}

// Goes by m_enabledCalled rather than m_enabled, so the flag set in setEnabled() is not enough by
// itself.
bool Component::isActiveAndEnabled() const { return m_enabledCalled && !m_destroyed; }

RoutineHandle Component::startRoutine(Routine routine) {
    if (!routine) return {};
    auto& w = detail::world();
    if (m_destroyed || !m_owner || !m_owner->activeInHierarchy()) {
        // As players' engines do: an inactive object cannot run routines.
        logWarning("SCENE: routine not started: " + std::string(typeName()) + " on an inactive object");
        return {};
    }
    detail::RoutineSlot slot;
    slot.id = w.nextRoutineId++;
    slot.owner = id();
    // The slot now owns the coroutine, so whoever erases the slot must destroy the handle first.
    slot.handle = routine.release();
    const uint64_t rid = slot.id;
    m_hadRoutine = true;
    w.routines.push_back(std::move(slot));
    auto it = std::prev(w.routines.end());
    // Tells stopRoutine() that the coroutine is executing: destroying it before it suspends would
    // be undefined behaviour. The routine may start others meanwhile, so `it` must survive
    // insertions into the list.
    it->running = true;
    it->handle.resume(); // runs up to its first wait, as a call would
    it->running = false;
    if (it->stopped || it->handle.done()) {
        it->handle.destroy();
        w.routines.erase(it);
        // The id is returned even though the routine is over; isRoutineRunning() finds no entry
        // for it and returns false.
        return {rid};
    }
    return {rid};
}

void Component::stopRoutine(RoutineHandle handle) {
    auto& w = detail::world();
    for (auto it = w.routines.begin(); it != w.routines.end(); ++it) {
        if (it->id != handle.id || it->owner != id()) continue;
        it->stopped = true;
        // A routine stopping itself is only marked here, and the code that resumed it cleans up.
        if (!it->running) {
            it->handle.destroy();
            w.routines.erase(it);
        }
        return;
    }
}

void Component::stopAllRoutines() { detail::stopRoutinesOf(*this); }

bool Component::isRoutineRunning(RoutineHandle handle) const {
    for (auto& s : detail::world().routines)
        if (s.id == handle.id && !s.stopped) return true;
    return false;
}

void Component::callAfter(std::string_view op, float delay) {
    m_hadCall = true;
    // Stores the due time, not the delay: at time 10, a delay of 2.5 gives 12.5. Calling again
    // with the same name adds a second entry.
    detail::world().calls.push_back({id(), std::string(op), detail::world().clock.time + delay, 0, false, false});
}

void Component::callEvery(std::string_view op, float delay, float period) {
    m_hadCall = true;
    detail::world().calls.push_back(
        {id(), std::string(op), detail::world().clock.time + delay, std::max(period, 0.0f), true, false});
}

// Marks every matching entry instead of erasing it; isCallPending() skips marked ones.
void Component::cancelCall(std::string_view op) {
    for (auto& c : detail::world().calls)
        if (c.owner == id() && c.op == op) c.cancelled = true;
}

void Component::cancelCalls() { detail::cancelCallsOf(*this); }

bool Component::isCallPending(std::string_view op) const {
    for (auto& c : detail::world().calls)
        if (c.owner == id() && c.op == op && !c.cancelled) return true;
    return false;
}

namespace {
// Keeps the first operation with the wanted name; later duplicates are ignored.
struct OperationFinder final : OperationVisitor {
    std::string_view wanted;
    std::optional<Operation> found;
    void visit(std::string_view name, Operation op) override {
        if (!found && name == wanted) found = std::move(op);
    }
};
} // namespace

// Returns false for an unknown name, otherwise whatever the operation's own invoke() returns.
bool Component::invoke(std::string_view op, const Arg& arg) {
    OperationFinder finder;
    finder.wanted = op;
    operations(finder);
    if (!finder.found) return false;
    return finder.found->invoke(*this, arg);
}

bool Component::hasOperation(std::string_view op) {
    OperationFinder finder;
    finder.wanted = op;
    operations(finder);
    return finder.found.has_value();
}

} // namespace engine
