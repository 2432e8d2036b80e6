// Finding every component of one type among 20,000, as the renderer and cameras do each frame.
//
//   Scan/...        what findObjectsOfType did before the per-type lists: allComponents() (every
//                   component whose object is active, in creation order), then a dynamic_cast each
//   Find/...        findObjectsOfType<T>(): the lists of T's concrete types, into a vector
//   ForEach/...     forEachObjectOfType<T>(fn): the same walk, no vector
//
// Both sides answer the same question on the same scene and collect the same pointers (the bench
// checks this once per run). The argument is how many of the 20,000 are of the type looked for:
// a handful of cameras, a few hundred lights, a quarter of the scene's mesh renderers. The
// "Collider" rows ask for a base type whose matches are spread over three concrete types.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

constexpr int kComponents = 20000;
constexpr int kObjectsPerGroup = 50; // objects sit under group roots, as a streamed tile's do

struct Wanted final : Component {
    ENGINE_COMPONENT(Wanted)
};
struct Collider : Component {};
struct BoxCollider final : Collider {
    ENGINE_COMPONENT(BoxCollider)
};
struct SphereCollider final : Collider {
    ENGINE_COMPONENT(SphereCollider)
};
struct MeshCollider final : Collider {
    ENGINE_COMPONENT(MeshCollider)
};
// The rest of the scene: several types, so that a cast has a real hierarchy to answer about.
template <int N>
struct Filler final : Component {
    ENGINE_COMPONENT(Filler)
};

void addFiller(SceneObject& o, int i) {
    switch (i % 6) {
    case 0: o.addComponent<Filler<0>>(); break;
    case 1: o.addComponent<Filler<1>>(); break;
    case 2: o.addComponent<Filler<2>>(); break;
    case 3: o.addComponent<Filler<3>>(); break;
    case 4: o.addComponent<Filler<4>>(); break;
    default: o.addComponent<Filler<5>>(); break;
    }
}

void addCollider(SceneObject& o, int i) {
    switch (i % 3) {
    case 0: o.addComponent<BoxCollider>(); break;
    case 1: o.addComponent<SphereCollider>(); break;
    default: o.addComponent<MeshCollider>(); break;
    }
}

// 20,000 components, one per object, `matches` of them wanted, spread evenly through creation order.
// `colliders` picks whether the wanted ones are Wanted or one of the three collider types.
void buildScene(int matches, bool colliders) {
    detail::resetEngine();
    SceneObject* group = nullptr;
    const int every = kComponents / matches;
    for (int i = 0; i < kComponents; ++i) {
        if (i % kObjectsPerGroup == 0) group = &SceneObject::create("Group");
        SceneObject& o = SceneObject::create("Object", group);
        if (i % every == 0 && i / every < matches) {
            if (colliders) addCollider(o, i / every);
            else o.addComponent<Wanted>();
        } else {
            addFiller(o, i);
        }
    }
}

template <class T>
std::vector<T*> scan() {
    std::vector<T*> found;
    for (Component* c : allComponents())
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
}

template <class T>
void checkSameAnswer(benchmark::State& state) {
    std::vector<T*> walked;
    forEachObjectOfType<T>([&](T& t) { walked.push_back(&t); });
    if (scan<T>() != findObjectsOfType<T>() || scan<T>() != walked ||
        static_cast<int64_t>(walked.size()) != state.range(0)) {
        std::fprintf(stderr, "core_bench: the lists and the scan disagree\n");
        std::abort();
    }
}

template <class T>
void Scan(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)), std::is_same_v<T, Collider>);
    checkSameAnswer<T>(state);
    for (auto _ : state) {
        std::vector<T*> found = scan<T>();
        benchmark::DoNotOptimize(found.data());
    }
    detail::resetEngine();
}

template <class T>
void Find(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)), std::is_same_v<T, Collider>);
    checkSameAnswer<T>(state);
    for (auto _ : state) {
        std::vector<T*> found = findObjectsOfType<T>();
        benchmark::DoNotOptimize(found.data());
    }
    detail::resetEngine();
}

template <class T>
void ForEach(benchmark::State& state) {
    buildScene(static_cast<int>(state.range(0)), std::is_same_v<T, Collider>);
    checkSameAnswer<T>(state);
    for (auto _ : state) {
        size_t seen = 0;
        forEachObjectOfType<T>([&](T& t) {
            benchmark::DoNotOptimize(&t);
            ++seen;
        });
        benchmark::DoNotOptimize(seen);
    }
    detail::resetEngine();
}

void matchCounts(benchmark::internal::Benchmark* b) { b->Arg(4)->Arg(400)->Arg(5000); }

BENCHMARK(Scan<Wanted>)->Apply(matchCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(Find<Wanted>)->Apply(matchCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForEach<Wanted>)->Apply(matchCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scan<Collider>)->Apply(matchCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(Find<Collider>)->Apply(matchCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForEach<Collider>)->Apply(matchCounts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
