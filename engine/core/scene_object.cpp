#include "engine/core/scene_object.h"

#include "engine/core/assert.h"
#include "engine/core/detail/world.h"

namespace engine {

SceneObject* ComponentAccess::make(std::string name, bool isTemplate) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), isTemplate));
    SceneObject* raw = object.get();
    detail::world().objects.push_back(std::move(object));
    return raw;
}

SceneObject::SceneObject(std::string name, bool isTemplate) : m_name(std::move(name)), m_template(isTemplate) {
    auto transform = std::make_unique<Transform>();
    m_transform = transform.get();
    ComponentAccess::owner(*transform) = this;
    ComponentAccess::created(*transform) = true;
    ComponentAccess::started(*transform) = true;
    m_components.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::create(std::string name, SceneObject* parent) {
    SceneObject* o = ComponentAccess::make(std::move(name), parent && parent->isTemplate());
    if (parent) o->transform().setParent(&parent->transform(), false);
    return *o;
}

SceneObject& SceneObject::createTemplate(std::string name) { return *ComponentAccess::make(std::move(name), true); }

bool SceneObject::activeInHierarchy() const {
    if (m_template) return false;
    for (const SceneObject* o = this; o; o = o->parent())
        if (!o->m_active) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    if (!m_template) detail::refreshHierarchy(*this);
}

SceneObject* SceneObject::parent() const {
    Transform* p = m_transform->parent();
    return p ? &p->object() : nullptr;
}

std::string SceneObject::path() const {
    std::string p = m_name;
    for (const SceneObject* o = parent(); o; o = o->parent()) p = o->m_name + "/" + p;
    return p;
}

SceneObject* SceneObject::find(std::string_view path) const {
    Transform* t = m_transform->find(path);
    return t ? &t->object() : nullptr;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    ENGINE_ASSERT(component && "addComponent(nullptr)");
    ENGINE_ASSERT(!dynamic_cast<Transform*>(component.get()) && "an object has exactly one Transform");
    Component& c = *component;
    ComponentAccess::owner(c) = this;
    m_components.push_back(std::move(component));
    if (!m_template) detail::registerComponent(c);
    return c;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    for (auto& c : m_components)
        if (!c->m_destroyed && c->typeName() == typeName) return c.get();
    return nullptr;
}

void SceneObject::notify(std::string_view message, const Arg& arg) {
    std::vector<ObjectId> ids;
    for (auto& c : m_components) ids.push_back(c->id());
    for (ObjectId id : ids)
        if (auto* c = dynamic_cast<Component*>(resolveObject(id)))
            if (c->hasOperation(message)) c->invoke(message, arg);
}

// ---- Component ----

Component::~Component() = default;

SceneObject& Component::object() const {
    ENGINE_ASSERT(m_owner && "component used before it was added to an object");
    return *m_owner;
}

Transform& Component::transform() const { return object().transform(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    detail::refreshComponent(*this);
}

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
    slot.handle = routine.release();
    const uint64_t rid = slot.id;
    w.routines.push_back(std::move(slot));
    auto it = std::prev(w.routines.end());
    it->running = true;
    it->handle.resume(); // runs up to its first wait, as a call would
    it->running = false;
    if (it->stopped || it->handle.done()) {
        it->handle.destroy();
        w.routines.erase(it);
        return {rid};
    }
    return {rid};
}

void Component::stopRoutine(RoutineHandle handle) {
    auto& w = detail::world();
    for (auto it = w.routines.begin(); it != w.routines.end(); ++it) {
        if (it->id != handle.id || it->owner != id()) continue;
        it->stopped = true;
        if (!it->running) {
            it->handle.destroy();
            w.routines.erase(it);
        }
        return;
    }
}

void Component::stopAllRoutines() { detail::stopRoutinesOf(id()); }

bool Component::isRoutineRunning(RoutineHandle handle) const {
    for (auto& s : detail::world().routines)
        if (s.id == handle.id && !s.stopped) return true;
    return false;
}

void Component::callAfter(std::string_view op, float delay) {
    detail::world().calls.push_back({id(), std::string(op), detail::world().clock.time + delay, 0, false, false});
}

void Component::callEvery(std::string_view op, float delay, float period) {
    detail::world().calls.push_back(
        {id(), std::string(op), detail::world().clock.time + delay, std::max(period, 0.0f), true, false});
}

void Component::cancelCall(std::string_view op) {
    for (auto& c : detail::world().calls)
        if (c.owner == id() && c.op == op) c.cancelled = true;
}

void Component::cancelCalls() { detail::cancelCallsOf(id()); }

bool Component::isCallPending(std::string_view op) const {
    for (auto& c : detail::world().calls)
        if (c.owner == id() && c.op == op && !c.cancelled) return true;
    return false;
}

namespace {
struct OperationFinder final : OperationVisitor {
    std::string_view wanted;
    std::optional<Operation> found;
    void visit(std::string_view name, Operation op) override {
        if (!found && name == wanted) found = std::move(op);
    }
};
} // namespace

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
