// engine/core/component.h — behaviour attached to a scene object, called by the frame loop.
//
// A component class starts with ENGINE_COMPONENT(Name); its scene data is declared with ENGINE_FIELD
// (engine/core/reflect.h), its public operations (at most one int/float/string/bool argument) are
// named in operations().
//
//   class Spinner : public engine::Component {
//       ENGINE_COMPONENT(Spinner)
//       ENGINE_FIELD(float, Speed) = 90;
//       void onFrame() override { transform().rotate({0, Speed * Time::deltaTime(), 0}); }
//   };
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // Every ENGINE_FIELD of the class and its bases, then its computedFields(); made by
    // ENGINE_COMPONENT, never written by hand.
    virtual void fields(FieldVisitor&) {}
    virtual void operations(OperationVisitor&) {}

    // ---- Callbacks, in the order of the frame ----
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

    SceneObject& object() const; // the owner; a component never outlives it
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // ---- Finding, relative to the owner ----
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // ---- Routines and timed calls ----
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // Runs the operation named `op` (no argument) after `delay` seconds of game time.
    void callAfter(std::string_view op, float delay);
    // ... then again every `period` seconds.
    void callEvery(std::string_view op, float delay, float period);
    void cancelCall(std::string_view op);
    void cancelCalls();
    bool isCallPending(std::string_view op) const;

    // Runs a named operation of this component; false when there is none or the argument does not fit.
    bool invoke(std::string_view op, const Arg& arg = {});
    bool hasOperation(std::string_view op);

    // The empty start of every component's declared field list (engine/core/reflect.h).
    static detail::FieldList<> engineFieldList(detail::FieldRank<0>);

protected:
    Component() = default;
    // A copy (instantiate) belongs to no object yet, has not started and runs no routine.
    Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;

private:
    friend class SceneObject;
    friend struct ComponentAccess;
    SceneObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_created = false;     // onCreate ran
    bool m_started = false;     // onStart ran
    bool m_enabledCalled = false; // onEnable ran without a matching onDisable
    bool m_destroyed = false;
    uint64_t m_order = 0; // creation order, for the frame's callback order
    // Its place in the scene's per-type lists (detail/component_lists.h); none until registered.
    uint32_t m_typeList = UINT32_MAX;
    uint32_t m_listSlot = 0;
    // Its place in the frame's list of every scene component (detail/world.h); none until registered.
    uint32_t m_frameSlot = UINT32_MAX;
    // Set by the first routine or timed call: destroying the many components that never had one
    // skips the search through every routine and call of the scene.
    bool m_hadRoutine = false;
    bool m_hadCall = false;
};

namespace detail {
template <class T>
std::unique_ptr<Component> cloneComponent(const T& self) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(self);
    } else {
        // Components holding threads or other unique resources start afresh as copies.
        return std::make_unique<T>();
    }
}
} // namespace detail

} // namespace engine

#define ENGINE_COMPONENT(Type)                                                                               \
public:                                                                                                      \
    static constexpr std::string_view staticTypeName() { return #Type; }                                    \
    std::string_view typeName() const override { return #Type; }                                           \
    std::unique_ptr<::engine::Component> clone() const override { return ::engine::detail::cloneComponent(*this); } \
    void fields(::engine::FieldVisitor& v) override {                                                       \
        ::engine::detail::visitDeclaredFields<ENGINE_DETAIL_FIELDS_SO_FAR>(*this, v);                      \
    }                                                                                                        \
                                                                                                             \
public:
