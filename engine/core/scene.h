// engine/core/scene.h — what game code includes: objects, components, finding, templates, scenes.
#pragma once

#include <string_view>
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

template <class T>
T* findObjectOfType(bool includeInactive = false) {
    for (Component* c : allComponents(includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (Component* c : allComponents(includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
}

// Called by the quitting application: onQuit on every component, then every object is destroyed.
void quitScene();

} // namespace engine
