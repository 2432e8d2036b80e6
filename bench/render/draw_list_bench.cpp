// Collecting one frame's draw list, headless (no window, no GL), on one core, from a scene of
// 20,000 mesh renderers: 2,000 props of ten parts each (a root and nine children) on a 1.6 km
// square, a few shared meshes and materials (one in ten transparent), the sun with shadows, six
// lamps and a camera 3 m up in the middle, looking over a quarter of the props.
//
//   DrawListBuild           DrawList::build(): the scene found through findObjectsOfType<T>()
//   DrawListBuildCastScan   the same list, the scene found as findObjectsOfType did before its
//                           per-type lists: a dynamic_cast over every component, once per type
//                           (the bench's own code, so the baseline stays when engine/core moves)
//   DrawListFromScan        the list's own work only: the scan made once, outside the timing
//
// The three build the same list (checked before timing); the difference between the first two is
// what finding components costs. Run: draw_list_bench [--benchmark_filter=FromScan]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/projector.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text3d.h"

using namespace engine;

namespace {

constexpr int kProps = 2000;
constexpr int kPartsPerProp = 10; // the root and nine children, each with a mesh renderer

void buildField() {
    detail::resetEngine();
    RenderSettings::reset();
    QualitySettings::setLevel(2);
    detail::setScreenSize(1280, 720);

    const std::shared_ptr<Mesh> meshes[] = {Mesh::cube(), Mesh::sphere(0.5f, 8, 12), Mesh::plane(1, 2)};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i) {
        auto m = std::make_shared<Material>();
        m->setColor({0.1f * i, 0.5f, 1 - 0.1f * i, i == 9 ? 0.5f : 1.0f});
        if (i == 9) m->blendMode = BlendMode::Transparent;
        materials.push_back(m);
    }
    int part = 0;
    for (int p = 0; p < kProps; ++p) {
        auto& root = SceneObject::create("Prop");
        root.transform().setPosition({(p % 50) * 32.0f - 800, 0, (p / 50) * 40.0f - 800});
        root.transform().setRotation(Quaternion::fromEuler(0, p * 37.0f, 0));
        for (int k = 0; k < kPartsPerProp; ++k, ++part) {
            SceneObject& o = k == 0 ? root : SceneObject::create("Part", &root);
            if (k > 0) {
                o.transform().setLocalPosition({(k % 3) * 1.5f - 1.5f, 0.5f + k * 0.2f, (k / 3) * 1.5f - 2});
                o.transform().setLocalScale({1, 0.5f, 1.5f});
            }
            o.addComponent<MeshFilter>(meshes[part % 3]);
            o.addComponent<MeshRenderer>(materials[static_cast<size_t>(part % 10)]);
        }
    }
    auto& sun = SceneObject::create("Sun");
    sun.transform().setRotation(Quaternion::fromEuler(50, -30, 0));
    sun.addComponent<Light>().shadows = true;
    for (int i = 0; i < 6; ++i) {
        auto& lamp = SceneObject::create("Lamp");
        lamp.transform().setPosition({i * 60.0f - 150, 5, i * 30.0f});
        auto& l = lamp.addComponent<Light>();
        l.type = LightType::Point;
        l.range = 20;
    }
    auto& eye = SceneObject::create("Camera");
    eye.transform().setPosition({0, 3, 0});
    eye.transform().setRotation(Quaternion::fromEuler(5, 20, 0));
    eye.addComponent<Camera>().isMain = true;
}

// ---- The scan as findObjectsOfType made it: every component, a dynamic_cast each, per type ----

template <class T> std::vector<T*> findByCast() {
    std::vector<T*> found;
    for (Component* c : allComponents())
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
}

SceneScan scanSceneByCast() {
    SceneScan scan;
    for (Camera* c : findByCast<Camera>())
        if (c->isActiveAndEnabled()) scan.cameras.push_back(c);
    std::stable_sort(scan.cameras.begin(), scan.cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : findByCast<Camera>())
        if (c->isMain && c->isActiveAndEnabled()) {
            scan.main = c;
            break;
        }
    scan.meshRenderers = findByCast<MeshRenderer>();
    for (Light* l : findByCast<Light>())
        if (l->isActiveAndEnabled()) scan.lights.push_back(l);
    for (Projector* p : findByCast<Projector>())
        if (p->isActiveAndEnabled() && p->material) scan.projectors.push_back(p);
    scan.sprites = findByCast<SpriteRenderer>();
    scan.texts = findByCast<Text3D>();
    scan.particles = findByCast<ParticleEmitter>();
    return scan;
}

const DrawListDef kDef{.screenWidth = 1280, .screenHeight = 720};

size_t drawCount(const DrawList& list) {
    size_t n = 0;
    for (const CameraView& v : list.views()) n += v.opaque.size() + v.blended.size();
    return n;
}

// The same list whichever way the scene was found, or the comparison means nothing.
bool sameLists(benchmark::State& state) {
    DrawList a, b;
    a.build(kDef);
    b.build(scanSceneByCast(), kDef);
    if (a.objects().size() != b.objects().size() || drawCount(a) != drawCount(b) ||
        a.shadow().casters.size() != b.shadow().casters.size()) {
        state.SkipWithError("the two scans gave different draw lists");
        return false;
    }
    return true;
}

void report(benchmark::State& state, const DrawList& list) {
    state.counters["objects"] = static_cast<double>(list.objects().size());
    state.counters["draws"] = static_cast<double>(drawCount(list));
    state.counters["casters"] = static_cast<double>(list.shadow().casters.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.objects().size()));
}

void DrawListBuild(benchmark::State& state) {
    buildField();
    if (!sameLists(state)) return;
    DrawList list;
    for (auto _ : state) {
        list.build(kDef);
        benchmark::DoNotOptimize(list.views().data());
    }
    report(state, list);
    detail::resetEngine(); // the engine's statics must not outlive the objects at exit
}

void DrawListBuildCastScan(benchmark::State& state) {
    buildField();
    if (!sameLists(state)) return;
    DrawList list;
    for (auto _ : state) {
        list.build(scanSceneByCast(), kDef);
        benchmark::DoNotOptimize(list.views().data());
    }
    report(state, list);
    detail::resetEngine(); // the engine's statics must not outlive the objects at exit
}

void DrawListFromScan(benchmark::State& state) {
    buildField();
    if (!sameLists(state)) return;
    const SceneScan scan = scanScene();
    DrawList list;
    for (auto _ : state) {
        list.build(scan, kDef);
        benchmark::DoNotOptimize(list.views().data());
    }
    report(state, list);
    detail::resetEngine(); // the engine's statics must not outlive the objects at exit
}

} // namespace

BENCHMARK(DrawListBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawListBuildCastScan)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawListFromScan)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
