// Destroying objects in a big scene, as a scene change and the streamed terrain do.
//
//   SceneChange/N          a built scene of N objects replaced by an empty one (Scenes::loadNow):
//                          every object and component of the old scene goes
//   DestroyInOneFrame/...  1,000 of 20,000 objects destroy()ed, then the frame that carries it out
//     Leaves               1,000 single objects spread through the scene (trees of a passed tile)
//     Groups               20 group roots with their 49 children each (whole tiles)
//   FrameAlone             the same frame with nothing to destroy: the share of the row above
//                          that is the frame's own walk over 20,000 components
//
// Objects sit in groups of 50 (a root and 49 children), one component each, as a streamed tile's
// do. The scene is rebuilt and started outside the timed part of each iteration, so each row times
// only what it names. Every row checks at its end that what it destroyed is gone and the rest stayed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

constexpr int kGroupSize = 50; // a root and its children
constexpr int kBigScene = 20000;
constexpr int kDestroyed = 1000;

struct Prop final : Component {
    ENGINE_COMPONENT(Prop)
};

std::vector<SceneObject*>& builtObjects() {
    static std::vector<SceneObject*> objects;
    return objects;
}

// `objects` objects in creation order, roots first in each group; builtObjects() lists them.
void buildObjects(int objects) {
    std::vector<SceneObject*>& built = builtObjects();
    built.clear();
    SceneObject* group = nullptr;
    for (int i = 0; i < objects; ++i) {
        const bool isRoot = i % kGroupSize == 0;
        SceneObject& o = SceneObject::create(isRoot ? "Group" : "Prop", isRoot ? nullptr : group);
        if (isRoot) group = &o;
        o.addComponent<Prop>();
        built.push_back(&o);
    }
}

void registerScenes() {
    SceneRegistry::add("Empty", [] {});
    SceneRegistry::add("Small", [] { buildObjects(5000); });
    SceneRegistry::add("Big", [] { buildObjects(kBigScene); });
}

// A fresh engine with the big scene built and started, so the next frame only does a frame's work.
void startBigScene() {
    detail::resetEngine();
    registerScenes();
    Scenes::loadNow("Big");
    detail::runFrame(0.02f); // exactly one physics step, as every timed frame below
}

void expectComponents(size_t components) {
    const size_t found = findObjectsOfType<Prop>(true).size();
    if (found != components) {
        std::fprintf(stderr, "destroy_bench: %zu components left, expected %zu\n", found, components);
        std::abort();
    }
}

// ---- Scene change ----

void SceneChange(benchmark::State& state) {
    const std::string scene = state.range(0) == kBigScene ? "Big" : "Small";
    detail::resetEngine();
    registerScenes();
    for (auto _ : state) {
        state.PauseTiming();
        Scenes::loadNow(scene);
        state.ResumeTiming();
        Scenes::loadNow("Empty");
    }
    expectComponents(0);
    detail::resetEngine();
}

// ---- Destroying part of the scene in one frame ----

// Which objects go: every 20th leaf, or every 20th group root (its children go with it).
std::vector<SceneObject*> doomed(bool groups) {
    std::vector<SceneObject*> picked;
    const std::vector<SceneObject*>& built = builtObjects();
    if (groups) {
        for (size_t i = 0; i < built.size(); i += kGroupSize * 20) picked.push_back(built[i]);
    } else {
        for (size_t i = 1; i < built.size() && picked.size() < kDestroyed; i += kBigScene / kDestroyed)
            picked.push_back(built[i]);
    }
    return picked;
}

void DestroyInOneFrame(benchmark::State& state, bool groups) {
    for (auto _ : state) {
        state.PauseTiming();
        startBigScene();
        const std::vector<SceneObject*> picked = doomed(groups);
        state.ResumeTiming();
        for (SceneObject* o : picked) destroy(*o);
        detail::runFrame(0.02f);
    }
    expectComponents(kBigScene - kDestroyed);
    detail::resetEngine();
}

void FrameAlone(benchmark::State& state) {
    startBigScene();
    for (auto _ : state) detail::runFrame(0.02f);
    expectComponents(kBigScene);
    detail::resetEngine();
}

BENCHMARK(SceneChange)->Arg(5000)->Arg(kBigScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DestroyInOneFrame, Leaves, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DestroyInOneFrame, Groups, true)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
