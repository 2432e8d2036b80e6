// engine/core/scene_object.h — a named thing in the scene: a Transform plus components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class SceneObject final : public Object {
public:
    // A new active object at the origin, under `parent` when given, in the current scene.
    static SceneObject& create(std::string name = "Object", SceneObject* parent = nullptr);
    // A template: kept out of the scene (no callbacks, never found) until instantiated.
    static SceneObject& createTemplate(std::string name);
    ~SceneObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }
    bool isStatic() const { return m_static; }
    void setStatic(bool isStatic) { m_static = isStatic; }
    bool isTemplate() const { return m_template; }

    bool active() const { return m_active; }                // its own flag
    bool activeInHierarchy() const;                         // its flag and all its ancestors'
    void setActive(bool active);

    Transform& transform() const { return *m_transform; }
    SceneObject* parent() const;
    // "Canvas/Shop/Buy": names from the scene root.
    std::string path() const;
    // A descendant by a path of names relative to this object.
    SceneObject* find(std::string_view path) const;

    // ---- Components ----
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    Component* getComponent(std::string_view typeName) const;

    template <class T>
    T* getComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // Depth first, this object first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : m_transform->children())
            if (T* t = child->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren<T>(found, includeInactive);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    // Calls the operation `message` on every component of this object that has one.
    void notify(std::string_view message, const Arg& arg = {});

private:
    friend struct ComponentAccess;
    SceneObject(std::string name, bool isTemplate);

    template <class T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) found.push_back(t);
        for (Transform* child : m_transform->children()) child->object().collectInChildren<T>(found, includeInactive);
    }

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_static = false;
    bool m_active = true;
    bool m_template = false;
    bool m_destroyed = false;
    bool m_keptAcrossLoads = false;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    uint32_t m_sceneSlot = UINT32_MAX; // its place in the scene's list of objects (detail/world.h)
};

using ObjectRef = Ref<SceneObject>;

// ---- Component helpers that need SceneObject ----
template <class T>
T* Component::getComponent() const {
    return object().getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return object().getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return object().getComponentInParent<T>();
}

} // namespace engine
