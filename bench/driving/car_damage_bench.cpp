// One dent on a car body of about 50,000 vertices, as a crash delivers it. The budget is 1 ms.
//
//   Dent/Corner           a hit on the front corner: the usual crash, ~1,700 vertices in range,
//                         pushed by the cars' blend of 0.7 (a slerp each)
//   Dent/CornerBlend0     the same with the default blend 0: straight away from the impact
//   Dent/Miss             a point out of reach of every vertex: the range test alone
//   Dent/WholeBody        a range past the whole body: every vertex moved and slerped (worst case)
//   Dent/Collision        the same corner hit arriving as a collision (force from speed and angle)
//   Repair                R: every start vertex and normal back, bounds recomputed
//   Floor/WriteBack       what any dent pays whatever it moves: copy the vertices, write them back,
//                         recompute the bounds
//
// The body is content::dividedBoxMesh at a car's size (1.8 x 0.6 x 4.2 m) in cells of 2.15 cm.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "content/primitives.h"
#include "driving/car_damage.h"
#include "engine/core/detail/frame.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

constexpr Vector3 kBody{1.8f, 0.6f, 4.2f};
constexpr float kCell = 0.0215f;
constexpr Vector3 kFrontCorner{0.85f, 0.25f, 2.05f};

struct DentScene {
    driving::CarDamage* damage = nullptr;
    MeshFilter* body = nullptr;

    explicit DentScene(float range, float blend = 0.7f) {
        detail::resetEngine();
        SceneObject& car = SceneObject::create("Car");
        car.transform().setPosition({0, 0.6f, 0});
        car.transform().setRotation(Quaternion::fromEuler(0, 20, 0));
        SceneObject& panel = SceneObject::create("Body", &car);
        body = &panel.addComponent<MeshFilter>(content::dividedBoxMesh(kBody, kCell));
        damage = &car.addComponent<driving::CarDamage>();
        damage->demolutionRange = range;
        damage->impactDirManipulator = blend;
        detail::runFrame(1.0f / 60); // start: own mesh copy, start vertices
        static bool told = false;
        if (!told) {
            int inRange = 0;
            const Vector3 hit = world(kFrontCorner);
            for (Vector3 v : body->sharedMesh->vertices()) inRange += sqrLength(world(v) - hit) < 0.25f;
            std::printf("body: %d vertices, %d within 0.5 m of the corner hit\n", body->sharedMesh->vertexCount(),
                        inRange);
        }
        told = true;
    }
    ~DentScene() { detail::resetEngine(); }
    Vector3 world(Vector3 local) const { return damage->transform().pointToWorld(local); }
};

void Dent_Corner(benchmark::State& state) {
    DentScene scene(0.5f);
    const Vector3 at = scene.world(kFrontCorner);
    // A light force: the body barely drifts over millions of iterations, so every one sees the same shape.
    for (auto _ : state) scene.damage->OnMeshForce(at, 0.001f);
    state.SetItemsProcessed(state.iterations() * scene.body->sharedMesh->vertexCount());
}
BENCHMARK(Dent_Corner)->Unit(benchmark::kMicrosecond);

// The component's default: straight away from the impact point.
void Dent_CornerBlend0(benchmark::State& state) {
    DentScene scene(0.5f, 0);
    const Vector3 at = scene.world(kFrontCorner);
    for (auto _ : state) scene.damage->OnMeshForce(at, 0.001f);
    state.SetItemsProcessed(state.iterations() * scene.body->sharedMesh->vertexCount());
}
BENCHMARK(Dent_CornerBlend0)->Unit(benchmark::kMicrosecond);

void Dent_Miss(benchmark::State& state) {
    DentScene scene(0.5f);
    const Vector3 at = scene.world({0, 3, 0}); // above the roof: nothing in range
    for (auto _ : state) scene.damage->OnMeshForce(at, 1);
    state.SetItemsProcessed(state.iterations() * scene.body->sharedMesh->vertexCount());
}
BENCHMARK(Dent_Miss)->Unit(benchmark::kMicrosecond);

void Dent_WholeBody(benchmark::State& state) {
    DentScene scene(6.0f);
    const Vector3 at = scene.world(kFrontCorner);
    for (auto _ : state) scene.damage->OnMeshForce(at, 0.0001f);
    state.SetItemsProcessed(state.iterations() * scene.body->sharedMesh->vertexCount());
}
BENCHMARK(Dent_WholeBody)->Unit(benchmark::kMicrosecond);

void Dent_Collision(benchmark::State& state) {
    DentScene scene(0.5f);
    Collision hit;
    hit.relativeVelocity = scene.damage->transform().directionToWorld({0, 0, -0.05f}); // 0.05 m/s: a touch
    hit.contacts.push_back(
        {scene.world(kFrontCorner), scene.damage->transform().directionToWorld({0, 0, -1}), 0, {}, {}});
    for (auto _ : state) scene.damage->onCollisionEnter(hit);
    state.SetItemsProcessed(state.iterations() * scene.body->sharedMesh->vertexCount());
}
BENCHMARK(Dent_Collision)->Unit(benchmark::kMicrosecond);

void Repair(benchmark::State& state) {
    DentScene scene(0.5f);
    scene.damage->OnMeshForce(scene.world(kFrontCorner), 1);
    for (auto _ : state) scene.damage->Repair();
    state.SetItemsProcessed(state.iterations() * scene.body->sharedMesh->vertexCount());
}
BENCHMARK(Repair)->Unit(benchmark::kMicrosecond);

void Floor_WriteBack(benchmark::State& state) {
    DentScene scene(0.5f);
    Mesh& mesh = scene.body->mesh();
    for (auto _ : state) {
        std::vector<Vector3> verts = mesh.vertices();
        benchmark::DoNotOptimize(verts.data());
        mesh.setVertices(std::move(verts));
        mesh.recalculateBounds();
    }
    state.SetItemsProcessed(state.iterations() * mesh.vertexCount());
}
BENCHMARK(Floor_WriteBack)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
