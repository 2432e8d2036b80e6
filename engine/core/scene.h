// engine/core/scene.h — what game code includes: objects, components, finding, templates, scenes.
#pragma once

#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scenes.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// ---- Lifetime ----

// Takes effect at the end of the frame: the object and its descendants.
void destroy(SceneObject& object);
void destroy(Component& component); // a Transform cannot be destroyed on its own
// Takes effect at once.
void destroyNow(SceneObject& object);
void destroyNow(Component& component);

// Deep copy of a hierarchy and its components; references into the copied hierarchy point into
// the copy, references outside it are kept. Callbacks of the copy start as for any new object.
SceneObject& instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent = nullptr);
SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr); // keeps local pose

// Templates by name ("DecalEntity"): registered once, built lazily into the template store.
using TemplateBuilder = std::function<void(SceneObject& root)>;
void registerTemplate(std::string name, TemplateBuilder builder);
SceneObject* findTemplate(std::string_view name); // nullptr when unknown
std::vector<std::string> templateNames();         // every registered name, sorted

// ---- Finding (active objects only unless told) ----

std::vector<SceneObject*> rootObjects();
SceneObject* findObject(std::string_view path);            // "Canvas/Shop/Buy"
SceneObject* findWithTag(std::string_view tag);            // first active object with the tag
std::vector<SceneObject*> findAllWithTag(std::string_view tag);
std::vector<Component*> allComponents(bool includeInactive = false); // creation order

namespace detail {
// "Is this component a T": how the per-type lists learn which concrete types answer a query for T.
using TypeTest = bool (*)(const Component*);
template <class T>
bool isComponentOf(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
// A callback without std::function's allocation; `call` returns false to stop the walk.
struct ComponentVisitor {
    void* context;
    bool (*call)(void* context, Component& component);
};
// Visits the scene components that are a `type` in creation order (detail/component_lists.h).
void walkComponentsOfType(std::type_index type, TypeTest isType, bool includeInactive, ComponentVisitor visit);
} // namespace detail

// By component type, in creation order; a base type (Collider) finds every derived type. Disabled
// components count; components of inactive objects only with includeInactive.
//
// fn(T&) for each, without allocating: the way to find every frame. fn may return false to stop.
// Components created during the walk are left for the next one; components destroyed during it
// are skipped from then on, and fn may destroy the one it was given.
template <class T, class Fn>
void forEachObjectOfType(Fn&& fn, bool includeInactive = false) {
    static_assert(std::is_base_of_v<Component, T>, "forEachObjectOfType finds components");
    using Callback = std::remove_reference_t<Fn>;
    auto call = [](void* context, Component& c) -> bool {
        Callback& callback = *static_cast<Callback*>(context);
        // static_cast: the walk only hands over components that passed isComponentOf<T>.
        if constexpr (std::is_same_v<std::invoke_result_t<Callback&, T&>, bool>) {
            return static_cast<bool>(callback(static_cast<T&>(c)));
        } else {
            callback(static_cast<T&>(c));
            return true;
        }
    };
    detail::walkComponentsOfType(typeid(T), &detail::isComponentOf<T>, includeInactive,
                                 {const_cast<void*>(static_cast<const void*>(&fn)), call});
}

template <class T>
T* findObjectOfType(bool includeInactive = false) {
    T* first = nullptr;
    forEachObjectOfType<T>(
        [&](T& t) {
            first = &t;
            return false;
        },
        includeInactive);
    return first;
}
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    forEachObjectOfType<T>([&](T& t) { found.push_back(&t); }, includeInactive);
    return found;
}

// Called by the quitting application: onQuit on every component, then every object is destroyed.
void quitScene();

} // namespace engine
