// engine/core/scenes.h — named scenes, built by code, loaded at the end of a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Builds a scene's objects into the (fresh) current scene.
using SceneBuilder = std::function<void()>;

class SceneRegistry {
public:
    // Build numbers follow the order of registration, from 0. Registering a name again replaces it.
    static void add(std::string name, SceneBuilder builder);
    static bool contains(std::string_view name);
    static int buildIndex(std::string_view name); // -1 when unknown
    static std::string nameOf(int buildIndex);    // "" when unknown
    static std::vector<std::string> names();
};

struct LoadOperation {
    float progress = 0;          // held at 0.9 while allowActivation is false, 1 when done
    bool done = false;
    bool allowActivation = true;
    std::string sceneName;
};

class Scenes {
public:
    // Replaces the scene at the end of this frame. Unknown names log an error and change nothing.
    static bool load(std::string_view name);
    static bool load(int buildIndex);
    // Prepares over the coming frames; the switch happens at the end of the first frame in which
    // the preparation is complete and allowActivation is true. nullptr for an unknown scene.
    static std::shared_ptr<LoadOperation> loadInBackground(std::string_view name);
    static std::shared_ptr<LoadOperation> loadInBackground(int buildIndex);
    // Replaces the scene now (the automation console's `scene`): false for an unknown name.
    static bool loadNow(std::string_view name);

    static std::string activeName();
    static int activeBuildIndex();
    // The object (with its hierarchy) survives every later scene change. Roots only.
    static void keepAcrossLoads(SceneObject& object);
};

} // namespace engine
