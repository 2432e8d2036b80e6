// Scenes: the registry of scene builders and the scene changes the frame carries out at its end.
#include "engine/core/scenes.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/detail/world.h"

namespace engine {
namespace detail {

// Advances each background load by one step and switches to at most one scene per call. Progress
// goes 0.3, 0.6, 0.9, so a load can activate on its third call at the earliest. Of several ready
// loads the first in the list wins, and the others wait at 0.9.
void advanceBackgroundLoads() {
    World& w = world();
    std::optional<std::string> activate;
    std::shared_ptr<LoadOperation> activated;
    for (BackgroundLoad& load : w.backgroundLoads) {
        LoadOperation& op = *load.op;
        // Our scenes are built by code in one go; preparation is spread over a few frames so that a
        // loading screen shows its bar, and then held at 0.9 until activation is allowed.
        op.progress = std::min(0.9f, op.progress + 0.3f);
        if (op.progress >= 0.9f && op.allowActivation && !activate) {
            // Scene name and operation are copied out because `load` refers into the list that is
            // erased from below.
            activate = load.scene;
            activated = load.op;
        }
    }
    if (!activate) return;
    // Matched by operation, not by name, so a second request for the same scene stays queued.
    // Removing it before the switch keeps the list settled while the builder runs, which may queue
    // loads itself.
    std::erase_if(w.backgroundLoads, [&](const BackgroundLoad& l) { return l.op == activated; });
    switchScene(*activate);
    activated->progress = 1;
    activated->done = true;
}

void switchScene(const std::string& name) {
    World& w = world();
    auto& scenes = registrations().scenes;
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](const auto& s) { return s.first == name; });
    if (it == scenes.end()) {
        logError("SCENE: no scene named " + name);
        return;
    }
    // Roots that are neither kept nor registered templates go, with everything under them.
    std::vector<ObjectId> doomed;
    // Destroying objects can change this list, so ids are collected first and resolved one by one
    // afterwards. Children need no entry, as they go with their root.
    for (const auto& o : w.objects)
        if (o && !o->parent() && !ComponentAccess::kept(*o)) doomed.push_back(o->id());
    for (ObjectId id : doomed)
        if (auto* o = dynamic_cast<SceneObject*>(resolveObject(id))) destroyObjectNow(*o);
    // Drops a load requested before this point, including one made while the old objects were
    // being destroyed. A request from the hook or the builder comes later and stands.
    w.pendingScene.reset();
    compactLists();
    if (frameHooks().sceneChanged) frameHooks().sceneChanged();
    // The sceneChanged hook still sees the old name, while the builder already sees the new one.
    w.activeScene = name;
    // A copy is needed because adding a scene can reallocate the vector and invalidate `it`.
    SceneBuilder builder = it->second; // the builder may register scenes itself
    beginDeferredCreation();
    builder();
    endDeferredCreation();
}

} // namespace detail

void SceneRegistry::add(std::string name, SceneBuilder builder) {
    auto& scenes = detail::registrations().scenes;
    for (auto& s : scenes)
        if (s.first == name) {
            // Replacing in place keeps the scene's build number, which is its position in this
            // vector.
            s.second = std::move(builder);
            return;
        }
    scenes.emplace_back(std::move(name), std::move(builder));
}
bool SceneRegistry::contains(std::string_view name) { return buildIndex(name) >= 0; }
int SceneRegistry::buildIndex(std::string_view name) {
    auto& scenes = detail::registrations().scenes;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].first == name) return static_cast<int>(i);
    return -1;
}
std::string SceneRegistry::nameOf(int index) {
    auto& scenes = detail::registrations().scenes;
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index].first : std::string();
}
std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> n;
    for (auto& s : detail::registrations().scenes) n.push_back(s.first);
    return n;
}

bool Scenes::load(std::string_view name) {
    if (!SceneRegistry::contains(name)) {
        logError("SCENE: no scene named " + std::string(name));
        return false;
    }
    // Only records the request; a later call before the switch overwrites it, so the last one
    // wins.
    detail::world().pendingScene = std::string(name);
    return true;
}
bool Scenes::load(int buildIndex) {
    std::string name = SceneRegistry::nameOf(buildIndex);
    if (name.empty()) {
        logError("SCENE: no scene with build number " + std::to_string(buildIndex));
        return false;
    }
    return load(name);
}
std::shared_ptr<LoadOperation> Scenes::loadInBackground(std::string_view name) {
    if (!SceneRegistry::contains(name)) {
        logError("SCENE: no scene named " + std::string(name));
        return nullptr;
    }
    auto op = std::make_shared<LoadOperation>();
    op->sceneName = std::string(name);
    // The list and the caller share the operation, so the caller can clear allowActivation to hold
    // the switch and read progress from the same object.
    detail::world().backgroundLoads.push_back({std::string(name), op});
    return op;
}
std::shared_ptr<LoadOperation> Scenes::loadInBackground(int buildIndex) {
    std::string name = SceneRegistry::nameOf(buildIndex);
    if (name.empty()) {
        logError("SCENE: no scene with build number " + std::to_string(buildIndex));
        return nullptr;
    }
    return loadInBackground(name);
}
bool Scenes::loadNow(std::string_view name) {
    if (!SceneRegistry::contains(name)) {
        logError("SCENE: no scene named " + std::string(name));
        return false;
    }
    // Objects under roots that are not kept are destroyed before this returns, so the caller must
    // not use references to them afterwards.
    detail::switchScene(std::string(name));
    return true;
}
std::string Scenes::activeName() { return detail::world().activeScene; }
// Gives -1 when the active name is not registered.
int Scenes::activeBuildIndex() { return SceneRegistry::buildIndex(detail::world().activeScene); }
void Scenes::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    ENGINE_ASSERT(root == &object && "keepAcrossLoads keeps whole hierarchies: pass the root");
    // switchScene looks at this flag on roots only, so it is set on the root even if the assert
    // lets a child through.
    ComponentAccess::kept(*root) = true;
}

} // namespace engine
