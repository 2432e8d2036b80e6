// engine/core/detail/world.h — the engine's one scene state. engine/core's .cpp files and tests only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/detail/component_lists.h"
#include "engine/core/detail/frame.h"
#include "engine/core/detail/slot_list.h"
#include "engine/core/scene.h"

namespace engine {

// Private access to components and objects for the engine's own .cpp files.
struct ComponentAccess {
    static SceneObject*& owner(Component& c) { return c.m_owner; }
    static bool& created(Component& c) { return c.m_created; }
    static bool& started(Component& c) { return c.m_started; }
    static bool& enabledCalled(Component& c) { return c.m_enabledCalled; }
    static bool& destroyed(Component& c) { return c.m_destroyed; }
    static uint64_t& order(Component& c) { return c.m_order; }
    static uint32_t& typeList(Component& c) { return c.m_typeList; }
    static uint32_t& listSlot(Component& c) { return c.m_listSlot; }
    static uint32_t& frameSlot(Component& c) { return c.m_frameSlot; }
    static bool hadRoutine(const Component& c) { return c.m_hadRoutine; }
    static bool hadCall(const Component& c) { return c.m_hadCall; }
    static bool& destroyed(SceneObject& o) { return o.m_destroyed; }
    static bool& kept(SceneObject& o) { return o.m_keptAcrossLoads; }
    static bool& isTemplate(SceneObject& o) { return o.m_template; }
    static uint32_t& sceneSlot(SceneObject& o) { return o.m_sceneSlot; }
    static Transform*& transform(SceneObject& o) { return o.m_transform; }
    static std::vector<std::unique_ptr<Component>>& components(SceneObject& o) { return o.m_components; }
    static Transform*& parent(Transform& t) { return t.m_parent; }
    // Takes `t` out of its parent's children; it is a root afterwards.
    static void detachFromParent(Transform& t) {
        if (t.m_parent) t.m_parent->removeChild(t);
        t.m_parent = nullptr;
    }
    static SceneObject* make(std::string name, bool isTemplate);
};

namespace detail {

struct RoutineSlot {
    uint64_t id = 0;
    ObjectId owner;
    Routine::Handle handle;
    bool running = false; // inside resume(): destroying the frame now would pull it from under itself
    bool stopped = false;
};

struct TimedCall {
    ObjectId owner;
    std::string op;
    double next = 0;
    float period = 0;
    bool repeat = false;
    bool cancelled = false;
};

struct BackgroundLoad {
    std::string scene;
    std::shared_ptr<LoadOperation> op;
};

struct Clock {
    double time = 0;
    double unscaledTime = 0;
    double physicsTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    bool inPhysicsStep = false;
    uint64_t frameCount = 0;
    double realtimeOrigin = 0;
};

// Every live object, templates included, in creation order; a hole (null) where one was destroyed,
// until compactLists().
using ObjectList = SlotList<SceneObject, std::unique_ptr<SceneObject>, &ComponentAccess::sceneSlot>;
// The scene components (no Transforms, no templates') in creation order: the frame's callback order.
using FrameList = SlotList<Component, Component*, &ComponentAccess::frameSlot>;

struct World {
    ObjectList objects;
    FrameList components;
    ComponentLists componentLists;       // the same components by concrete type
    std::vector<ObjectId> destroyQueue;
    std::list<RoutineSlot> routines;
    std::vector<TimedCall> calls;
    uint64_t nextRoutineId = 1;
    uint64_t nextOrder = 1;
    int deferCreation = 0;               // > 0 while a scene or a copy is being put together
    // Components waiting for their onCreate/onEnable, by id: one destroyed meanwhile just no
    // longer resolves, so destroying needs no search through them.
    std::vector<ObjectId> deferred;

    std::string activeScene;
    std::optional<std::string> pendingScene;
    std::vector<BackgroundLoad> backgroundLoads;
    std::map<std::string, ObjectId, std::less<>> builtTemplates;
    Clock clock;
};

World& world();

// Scene builders and template builders are code; they stay registered through resetEngine().
struct Registrations {
    std::vector<std::pair<std::string, SceneBuilder>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
};
Registrations& registrations();

// onCreate/onEnable/onDisable as the component's enabled flag and its object's activity demand.
void refreshComponent(Component& c);
void refreshHierarchy(SceneObject& root);
void registerComponent(Component& c);
void destroyObjectNow(SceneObject& o);
void destroyComponentNow(Component& c);
void stopRoutinesOf(Component& owner);
void cancelCallsOf(Component& owner);
void beginDeferredCreation();
void endDeferredCreation();
// Closes the holes destroyed objects and components left in the scene's lists, where worth it and
// no walk over them is running (end of frame, scene change).
void compactLists();

// ---- Scene changes (scenes.cpp) ----
// Background loads move on one step; the first one ready and allowed replaces the scene.
void advanceBackgroundLoads();
// Destroys every root that is not kept and builds the scene `name` in its place.
void switchScene(const std::string& name);

// ---- Clocks (time.cpp) ----
// Real time counts from now on (resetEngine).
void restartRealtimeClock();
double realtimeNow();

} // namespace detail
} // namespace engine
