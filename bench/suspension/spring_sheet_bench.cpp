// A spring sheet on the game's coil generator at 5,033 vertices (8 turns, 48 segments a turn, 12
// sides), 0.4 m long.
//
//   Cut/Fast/t           cutIntoSlabs: stable sort, runs, k-d tree over the slab centres
//   Cut/Quadratic/t      cutIntoSlabsQuadratic: the rule as written (removal by value, every slab
//                        scanned per vertex)
//                        t = slab thickness in tenths of a millimetre: 40 is the car's 4 mm (about
//                        100 slabs), 1000 the default 0.1 m (4 slabs), 2 a slab per ring
//   Frame                SpringSheet::onLateFrame with the seat moved every call: vertices, mesh
//                        write, normals, tangents, bounds
//   Deform               deformSlabs alone: the vertex pass without the mesh's recalculations
//
// Both cuts run on the same positions in the same binary; the run checks once that their results
// are identical before timing anything.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "content/driving/spring_mesh.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "suspension/spring_sheet.h"
#include "suspension/spring_slabs.h"

using namespace engine;

namespace {

const std::vector<Vector3>& coil() {
    static const std::vector<Vector3> positions =
        content::springMesh({.segmentsPerTurn = 48, .sides = 12})->vertices();
    return positions;
}

float thickness(const benchmark::State& state) { return static_cast<float>(state.range(0)) * 1e-4f; }

bool sameSlabs(const std::vector<suspension::VerticesGroup>& a, const std::vector<suspension::VerticesGroup>& b) {
    if (a.size() != b.size()) return false;
    for (size_t g = 0; g < a.size(); ++g) {
        if (!(a[g].StartCenterPoint == b[g].StartCenterPoint)) return false;
        const auto &x = a[g].VerticesCenterOffset, &y = b[g].VerticesCenterOffset;
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].index != y[i].index || !(x[i].offset == y[i].offset)) return false;
    }
    return true;
}

void checkOnce(float t) {
    const auto fast = suspension::cutIntoSlabs(coil(), t);
    if (!sameSlabs(fast, suspension::cutIntoSlabsQuadratic(coil(), t))) {
        std::fprintf(stderr, "the fast cut differs from the rule at thickness %g\n", t);
        std::exit(1);
    }
}

void BM_CutFast(benchmark::State& state) {
    checkOnce(thickness(state));
    size_t slabs = 0;
    for (auto _ : state) {
        auto groups = suspension::cutIntoSlabs(coil(), thickness(state));
        slabs = groups.size();
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["slabs"] = static_cast<double>(slabs);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(coil().size()));
}
BENCHMARK(BM_CutFast)->Name("Cut/Fast")->Arg(40)->Arg(1000)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CutQuadratic(benchmark::State& state) {
    size_t slabs = 0;
    for (auto _ : state) {
        auto groups = suspension::cutIntoSlabsQuadratic(coil(), thickness(state));
        slabs = groups.size();
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["slabs"] = static_cast<double>(slabs);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(coil().size()));
}
BENCHMARK(BM_CutQuadratic)->Name("Cut/Quadratic")->Arg(40)->Arg(1000)->Arg(2)->Unit(benchmark::kMillisecond);

// A started spring in a scene of its own, its seat 0.4 m along its z.
struct SpringScene {
    SpringScene() {
        detail::resetEngine();
        seat = &SceneObject::create("Seat").transform();
        seat->setPosition({0, 0, 0.4f});
        SceneObject& spring = SceneObject::create("Spring");
        spring.addComponent<MeshFilter>(content::springMesh({.segmentsPerTurn = 48, .sides = 12}));
        sheet = &spring.addComponent<suspension::SpringSheet>();
        sheet->TargetTransform = seat;
        sheet->MaxZDistBetweenVertices = 0.004f;
        sheet->StartTargetPosition = {0, 0, 0.4f};
        detail::runFrame(1.0f / 60);
    }
    ~SpringScene() { detail::resetEngine(); }
    Transform* seat = nullptr;
    suspension::SpringSheet* sheet = nullptr;
};

void BM_Frame(benchmark::State& state) {
    SpringScene scene;
    int i = 0;
    for (auto _ : state) {
        // A different displacement every call, so no frame is skipped as unchanged.
        scene.seat->setPosition({0, 0.01f * static_cast<float>(i % 7), 0.4f - 0.005f * static_cast<float>(i % 11)});
        scene.sheet->onLateFrame();
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(coil().size()));
}
BENCHMARK(BM_Frame)->Name("Frame")->Unit(benchmark::kMicrosecond);

void BM_Deform(benchmark::State& state) {
    SpringScene scene;
    std::vector<Vector3> vertices = scene.sheet->Vertices;
    int i = 0;
    for (auto _ : state) {
        suspension::deformSlabs(scene.sheet->VerticesGroups, {0, 0.001f * static_cast<float>(i % 7), -0.02f}, vertices);
        benchmark::DoNotOptimize(vertices.data());
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(coil().size()));
}
BENCHMARK(BM_Deform)->Name("Deform")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
