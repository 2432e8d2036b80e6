/*
 * Creates scene objects, each with its Transform, and answers questions about their place in the
 * hierarchy. Both factories go through ComponentAccess::make, which hands ownership to the world.
 * The template flag, fixed at construction, keeps an object inactive and its components
 * unregistered.
 */
#include "engine/core/scene_object.h"

#include "engine/core/assert.h"
#include "engine/core/detail/world.h"

namespace engine {

SceneObject* ComponentAccess::make(std::string name, bool isTemplate) {
    // The constructor is private, so make_unique cannot call it; ComponentAccess can as a friend.
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), isTemplate));
    SceneObject* raw = object.get();
    detail::world().objects.add(std::move(object));
    return raw;
}

SceneObject::SceneObject(std::string name, bool isTemplate) : m_name(std::move(name)), m_template(isTemplate) {
    auto transform = std::make_unique<Transform>();
    m_transform = transform.get();
    // addComponent refuses Transforms and would register them, so this one is wired by hand and
    // marked created and started.
    ComponentAccess::owner(*transform) = this;
    ComponentAccess::created(*transform) = true;
    ComponentAccess::started(*transform) = true;
    m_components.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::create(std::string name, SceneObject* parent) {
    // Each object checks only its own template flag, so a child must take it over from its parent.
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
    // Set before the refresh, so that activeInHierarchy already gives the new answer during it.
    m_active = active;
    if (!m_template) detail::refreshHierarchy(*this);
}

SceneObject* SceneObject::parent() const {
    Transform* p = m_transform->parent();
    return p ? &p->object() : nullptr;
}

std::string SceneObject::path() const {
    // Built from the leaf up: "Buy", then "Shop/Buy", then "Canvas/Shop/Buy".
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
    // The owner must be set before registration, as code that walks registered components
    // dereferences it.
    ComponentAccess::owner(c) = this;
    m_components.push_back(std::move(component));
    if (!m_template) detail::registerComponent(c);
    return c;
}

// Matches the exact type name; unlike the templated overload, a base type's name does not find a
// derived component.
Component* SceneObject::getComponent(std::string_view typeName) const {
    for (auto& c : m_components)
        if (!c->m_destroyed && c->typeName() == typeName) return c.get();
    return nullptr;
}

void SceneObject::notify(std::string_view message, const Arg& arg) {
    // An operation may add or destroy components, so ids are copied first: additions are not
    // called, and ids that no longer resolve are skipped.
    std::vector<ObjectId> ids;
    for (auto& c : m_components) ids.push_back(c->id());
    for (ObjectId id : ids)
        if (auto* c = dynamic_cast<Component*>(resolveObject(id)))
            if (c->hasOperation(message)) c->invoke(message, arg);
}

} // namespace engine
