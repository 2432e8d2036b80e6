// The engine's scene state and the frame.
//
// runFrame(dt)
//   | clocks advance                 dt clamped to a third of a second, as after a long hitch
//   | hooks.sampleInput
//   | startPending()                 onStart in creation order, until nothing new is waiting
//   | physics steps                  onPhysicsStep of all, hooks.stepPhysics(h), 0..n times
//   | hooks.afterPhysics(alpha)      how far past the last step game time is, 0..1 of a step
//   | onFrame, routines, timed calls
//   | onLateFrame
//   | hooks.draw
//   | endOfFrame routines, deferred destroys, background loads, scene change (scenes.cpp)
#include "engine/core/detail/world.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace engine {
namespace detail {

World& world() {
    static World w;
    return w;
}

Registrations& registrations() {
    static Registrations r;
    return r;
}

FrameHooks& frameHooks() {
    static FrameHooks h;
    return h;
}

namespace {

bool runs(Component* c) {
    return c && ComponentAccess::started(*c) && ComponentAccess::enabledCalled(*c) &&
           !ComponentAccess::destroyed(*c);
}

template <class Fn>
void forEachRunning(Fn fn) {
    World& w = world();
    // Index loop: callbacks may create components (appended, not started) or destroy them (holes,
    // closed only once the walk is over).
    ListWalk walk(w.components);
    for (size_t i = 0; i < w.components.size(); ++i) {
        Component* c = w.components[i];
        if (runs(c)) fn(*c);
    }
}

void startPending() {
    World& w = world();
    ListWalk walk(w.components);
    bool startedAny = true;
    while (startedAny) {
        startedAny = false;
        for (size_t i = 0; i < w.components.size(); ++i) {
            Component* c = w.components[i];
            if (!c || ComponentAccess::destroyed(*c) || ComponentAccess::started(*c) ||
                !ComponentAccess::enabledCalled(*c))
                continue;
            ComponentAccess::started(*c) = true;
            c->onStart();
            startedAny = true;
        }
    }
}

bool waitIsOver(const RoutineWait& wait, bool endOfFramePass) {
    const Clock& clock = world().clock;
    if (endOfFramePass) return wait.kind == WaitKind::EndOfFrame;
    if (wait.kind == WaitKind::EndOfFrame || wait.frameSuspended >= clock.frameCount) return false;
    switch (wait.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return clock.time >= wait.until;
    case WaitKind::RealSeconds: return Time::realtime() >= wait.until;
    case WaitKind::Until: return !wait.predicate || wait.predicate();
    default: return true;
    }
}

void destroySlot(std::list<RoutineSlot>::iterator it) {
    if (it->handle) it->handle.destroy();
    world().routines.erase(it);
}

void resumeSlot(uint64_t id) {
    World& w = world();
    auto it = std::find_if(w.routines.begin(), w.routines.end(), [id](const RoutineSlot& s) { return s.id == id; });
    if (it == w.routines.end() || it->stopped) return;
    if (!resolveObject(it->owner)) {
        destroySlot(it);
        return;
    }
    it->running = true;
    it->handle.resume();
    // std::list keeps `it` valid through routines started or stopped inside the resume.
    it->running = false;
    if (it->stopped || it->handle.done()) destroySlot(it);
}

void resumeRoutines(bool endOfFramePass) {
    World& w = world();
    std::vector<uint64_t> ready;
    for (RoutineSlot& s : w.routines)
        if (!s.stopped && !s.running && waitIsOver(s.handle.promise().wait, endOfFramePass)) ready.push_back(s.id);
    for (uint64_t id : ready) resumeSlot(id);
}

void fireTimedCalls() {
    World& w = world();
    const double now = w.clock.time;
    const size_t count = w.calls.size(); // calls added by a fired call wait for the next frame
    for (size_t i = 0; i < count && i < w.calls.size(); ++i) {
        if (w.calls[i].cancelled || w.calls[i].next > now) continue;
        TimedCall call = w.calls[i];
        if (call.repeat) {
            // At most once per frame, however short the period: a zero period must not spin forever.
            w.calls[i].next = std::max(call.next + call.period, now + 1e-9);
        } else {
            w.calls[i].cancelled = true;
        }
        if (auto* c = dynamic_cast<Component*>(resolveObject(call.owner))) {
            if (!c->invoke(call.op)) logError("SCENE: timed call to unknown operation " + call.op);
        } else {
            w.calls[i].cancelled = true;
        }
    }
    std::erase_if(w.calls, [](const TimedCall& c) { return c.cancelled; });
}

void flushDestroyQueue() {
    World& w = world();
    while (!w.destroyQueue.empty()) {
        std::vector<ObjectId> queue;
        queue.swap(w.destroyQueue);
        for (ObjectId id : queue) {
            Object* o = resolveObject(id);
            if (auto* so = dynamic_cast<SceneObject*>(o)) destroyObjectNow(*so);
            else if (auto* c = dynamic_cast<Component*>(o)) destroyComponentNow(*c);
        }
    }
}

} // namespace

void compactLists() {
    World& w = world();
    // Each list waits on its own walks: a scene change inside a walk leaves that list's holes for later.
    w.componentLists.compact();
    w.components.compact();
    w.objects.compact();
}

void beginDeferredCreation() { ++world().deferCreation; }

void endDeferredCreation() {
    World& w = world();
    ENGINE_ASSERT(w.deferCreation > 0 && "endDeferredCreation without begin");
    if (--w.deferCreation > 0) return;
    std::vector<ObjectId> waiting;
    waiting.swap(w.deferred);
    for (ObjectId id : waiting)
        if (auto* c = dynamic_cast<Component*>(resolveObject(id))) refreshComponent(*c);
}

void registerComponent(Component& c) {
    World& w = world();
    ComponentAccess::order(c) = w.nextOrder++;
    w.components.add(&c);
    w.componentLists.add(c);
    if (w.deferCreation > 0) w.deferred.push_back(c.id());
    else refreshComponent(c);
}

void refreshComponent(Component& c) {
    SceneObject* owner = ComponentAccess::owner(c);
    if (!owner || ComponentAccess::destroyed(c) || owner->isTemplate()) return;
    if (world().deferCreation > 0) {
        auto& d = world().deferred;
        if (std::find(d.begin(), d.end(), c.id()) == d.end()) d.push_back(c.id());
        return;
    }
    const bool objectActive = owner->activeInHierarchy();
    if (objectActive && !ComponentAccess::created(c)) {
        ComponentAccess::created(c) = true;
        c.onCreate();
        if (ComponentAccess::destroyed(c)) return;
    }
    const bool shouldRun = objectActive && c.enabled() && ComponentAccess::created(c);
    if (shouldRun && !ComponentAccess::enabledCalled(c)) {
        ComponentAccess::enabledCalled(c) = true;
        c.onEnable();
    } else if (!shouldRun && ComponentAccess::enabledCalled(c)) {
        ComponentAccess::enabledCalled(c) = false;
        c.onDisable();
    }
    // Routines belong to an active object: deactivating it ends them.
    if (!objectActive) stopRoutinesOf(c);
}

void refreshHierarchy(SceneObject& root) {
    const ObjectId rootId = root.id();
    std::vector<ObjectId> ids;
    for (auto& c : ComponentAccess::components(root)) ids.push_back(c->id());
    for (ObjectId id : ids)
        if (auto* c = dynamic_cast<Component*>(resolveObject(id))) refreshComponent(*c);
    if (!resolveObject(rootId)) return;
    std::vector<ObjectId> children;
    for (Transform* t : root.transform().children()) children.push_back(t->object().id());
    for (ObjectId id : children)
        if (auto* o = dynamic_cast<SceneObject*>(resolveObject(id))) refreshHierarchy(*o);
}

void stopRoutinesOf(Component& owner) {
    if (!ComponentAccess::hadRoutine(owner)) return;
    World& w = world();
    const ObjectId id = owner.id();
    for (auto it = w.routines.begin(); it != w.routines.end();) {
        auto next = std::next(it);
        if (it->owner == id) {
            it->stopped = true;
            if (!it->running) destroySlot(it);
        }
        it = next;
    }
}

void cancelCallsOf(Component& owner) {
    if (!ComponentAccess::hadCall(owner)) return;
    const ObjectId id = owner.id();
    for (TimedCall& c : world().calls)
        if (c.owner == id) c.cancelled = true;
}

namespace {
// Out of the frame's list and the per-type lists, each by its slot: what destroying costs does not
// grow with the scene. The holes close at the end of the frame (compactLists).
void leaveSceneLists(Component& c) {
    World& w = world();
    w.components.remove(c);
    w.componentLists.remove(c);
}
} // namespace

void destroyComponentNow(Component& c) {
    if (ComponentAccess::destroyed(c)) return;
    SceneObject* owner = ComponentAccess::owner(c);
    if (ComponentAccess::enabledCalled(c)) {
        ComponentAccess::enabledCalled(c) = false;
        c.onDisable();
    }
    ComponentAccess::destroyed(c) = true;
    leaveSceneLists(c);
    if (ComponentAccess::created(c)) c.onDestroy();
    stopRoutinesOf(c);
    cancelCallsOf(c);
    // An object being destroyed frees its components itself, after its own walk over them.
    if (owner && !ComponentAccess::destroyed(*owner)) {
        auto& list = ComponentAccess::components(*owner);
        std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    }
}

void destroyObjectNow(SceneObject& o) {
    if (ComponentAccess::destroyed(o)) return;
    ComponentAccess::destroyed(o) = true;
    // Children first, so that no component sees a parent that is half gone. Always the first
    // child that is left: the siblings go in their order, each leaves from the front of the list
    // (cheap, see Transform::removeChild), and one a callback adds meanwhile goes too.
    Transform& transform = o.transform();
    while (transform.childCount() > 0) {
        SceneObject& child = transform.children().front()->object();
        // Already being destroyed: a callback of this child destroyed its parent. The child's own
        // destroy finishes when the stack returns to it; it must not find this parent freed then.
        if (ComponentAccess::destroyed(child)) ComponentAccess::detachFromParent(child.transform());
        else destroyObjectNow(child);
    }
    // Index loops: a callback may add a component to the object it is leaving (that one goes too).
    auto& components = ComponentAccess::components(o);
    for (size_t i = 0; i < components.size(); ++i) {
        Component& comp = *components[i];
        if (ComponentAccess::destroyed(comp) || !ComponentAccess::enabledCalled(comp)) continue;
        ComponentAccess::enabledCalled(comp) = false;
        comp.onDisable();
    }
    for (size_t i = 0; i < components.size(); ++i) {
        Component& comp = *components[i];
        if (ComponentAccess::destroyed(comp)) continue;
        if (ComponentAccess::enabledCalled(comp)) { // added during the onDisable calls above
            ComponentAccess::enabledCalled(comp) = false;
            comp.onDisable();
        }
        ComponentAccess::destroyed(comp) = true;
        leaveSceneLists(comp);
        if (ComponentAccess::created(comp)) comp.onDestroy();
        stopRoutinesOf(comp);
        cancelCallsOf(comp);
    }
    ComponentAccess::detachFromParent(transform);
    World& w = world();
    if (o.isTemplate()) {
        const ObjectId id = o.id();
        std::erase_if(w.builtTemplates, [&](const auto& entry) { return entry.second == id; });
    }
    // Freed last: callbacks above may still have looked at it.
    std::unique_ptr<SceneObject> doomed = w.objects.remove(o);
}

// ---- The frame ----

void runFrame(float deltaSeconds) {
    World& w = world();
    Clock& clock = w.clock;
    const float unscaled = std::clamp(deltaSeconds, 0.0f, 1.0f / 3.0f);
    ++clock.frameCount;
    clock.unscaledDeltaTime = unscaled;
    clock.deltaTime = unscaled * clock.timeScale;
    clock.unscaledTime += unscaled;
    clock.time += clock.deltaTime;

    if (frameHooks().sampleInput) frameHooks().sampleInput(unscaled);
    startPending();

    // Physics catches up with game time in whole fixed steps.
    while (clock.physicsTime + clock.fixedDeltaTime <= clock.time + 1e-7) {
        clock.physicsTime += clock.fixedDeltaTime;
        clock.inPhysicsStep = true;
        forEachRunning([](Component& c) { c.onPhysicsStep(); });
        if (frameHooks().stepPhysics) frameHooks().stepPhysics(clock.fixedDeltaTime);
        clock.inPhysicsStep = false;
    }
    if (frameHooks().afterPhysics) {
        const double ahead = (clock.time - clock.physicsTime) / clock.fixedDeltaTime;
        frameHooks().afterPhysics(static_cast<float>(std::clamp(ahead, 0.0, 1.0)));
    }

    forEachRunning([](Component& c) { c.onFrame(); });
    resumeRoutines(false);
    fireTimedCalls();
    forEachRunning([](Component& c) { c.onLateFrame(); });

    if (frameHooks().draw) frameHooks().draw();

    resumeRoutines(true);
    flushDestroyQueue();
    compactLists();
    advanceBackgroundLoads();
    if (w.pendingScene) switchScene(*w.pendingScene);
}

void resetEngine() {
    World& w = world();
    w.pendingScene.reset();
    w.backgroundLoads.clear();
    // Roots in creation order; each takes its hierarchy with it. Objects created by onDestroy calls
    // are appended, so the same pass reaches them.
    {
        ListWalk walk(w.objects);
        for (size_t i = 0; i < w.objects.size(); ++i) {
            SceneObject* root = w.objects[i].get();
            if (!root) continue;
            while (root->parent()) root = root->parent();
            destroyObjectNow(*root);
        }
    }
    // What is left is being destroyed further up the stack (a reset from onDestroy): it frees itself.
    w.objects.compact();
    for (auto it = w.routines.begin(); it != w.routines.end();) {
        auto next = std::next(it);
        destroySlot(it);
        it = next;
    }
    w.calls.clear();
    w.components.clear();
    w.componentLists.clear();
    w.deferred.clear();
    w.destroyQueue.clear();
    w.builtTemplates.clear();
    w.deferCreation = 0;
    w.activeScene.clear();
    w.clock = Clock{};
    restartRealtimeClock();
    if (frameHooks().sceneChanged) frameHooks().sceneChanged();
}

} // namespace detail

} // namespace engine
