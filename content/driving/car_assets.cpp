/*
 * Synthesises the driving cars' engine and crash sounds and builds their wheel geometry. Both
 * sound functions fill a function-local static on the first call and hand out the same clips
 * afterwards, so a change made to a clip by one caller reaches the others. The wheel function
 * keeps nothing: it collects vertices, normals, uv and indices in local vectors and moves them
 * into a new mesh on each call.
 */
#include "content/driving/car_assets.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/sound_synth/sound_synth.h"

namespace content {

using engine::Vector2;
using engine::Vector3;

std::shared_ptr<engine::AudioClip> engineLoopClip() {
    static const std::shared_ptr<engine::AudioClip> clip = [] {
        constexpr int kRate = 22050;
        // Firing frequency and its harmonics, with a slower half-order beat for the uneven idle.
        struct Partial {
            // Whole hertz keep the loop seamless: half of 55 is 27.5, which would end the second
            // half a cycle out, so the slow beat uses 28.
            int hertz;
            float gain;
        };
        constexpr Partial kPartials[] = {{55, 0.45f}, {110, 0.25f}, {165, 0.12f}, {220, 0.08f}, {28, 0.18f}};
        std::vector<float> samples(kRate);
        for (int i = 0; i < kRate; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double s = 0;
            for (const Partial& p : kPartials) s += p.gain * std::sin(2.0 * engine::kPi * p.hertz * t);
            // Soft clipping gives the harmonics some grit without leaving -1..1.
            samples[static_cast<size_t>(i)] = static_cast<float>(std::tanh(1.5 * s) * 0.6);
        }
        return engine::AudioClip::create("EngineLoop", 1, kRate, std::move(samples));
    }();
    return clip;
}

const std::vector<std::shared_ptr<engine::AudioClip>>& crashClips() {
    static const std::vector<std::shared_ptr<engine::AudioClip>> clips = [] {
        std::vector<std::shared_ptr<engine::AudioClip>> list;
        for (int v = 0; v < synth::kCrashVariants; ++v)
            list.push_back(
                engine::AudioClip::create("Crash" + std::to_string(v), 1, synth::kRate, synth::crashSound(v)));
        return list;
    }();
    return clips;
}

std::shared_ptr<engine::Mesh> wheelMesh(float radius, float width, int sides) {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    const float half = width * 0.5f;
    auto ringPoint = [&](int i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
        return Vector2{std::cos(a), std::sin(a)};
    };
    // Tread: its own vertices so the edge stays sharp.
    for (int i = 0; i <= sides; ++i) {
        const Vector2 p = ringPoint(i);
        for (float x : {-half, half}) {
            vertices.push_back({x, p.y * radius, p.x * radius});
            normals.push_back({0, p.y, p.x});
            // The extra last column repeats the first position with u = 1; sharing column 0 would
            // run the texture backwards across the final quad.
            uv.push_back({static_cast<float>(i) / static_cast<float>(sides), x < 0 ? 0.0f : 1.0f});
        }
    }
    for (int i = 0; i < sides; ++i) {
        // a and b are the -half and +half vertices of one column, c and d those of the next. This
        // order makes the cross product of a triangle's edges point outwards.
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, b, c, b, d, c});
    }
    // Two caps, each a fan around its centre.
    for (float side : {-1.0f, 1.0f}) {
        const int centre = static_cast<int>(vertices.size());
        vertices.push_back({side * half, 0, 0});
        normals.push_back({side, 0, 0});
        uv.push_back({0.5f, 0.5f});
        for (int i = 0; i < sides; ++i) {
            const Vector2 p = ringPoint(i);
            vertices.push_back({side * half, p.y * radius, p.x * radius});
            normals.push_back({side, 0, 0});
            uv.push_back({0.5f + 0.5f * p.x, 0.5f + 0.5f * p.y});
        }
        for (int i = 0; i < sides; ++i) {
            // The modulo closes the fan: with 20 sides, i = 19 joins rim vertex 19 to rim vertex
            // 0. The caps face opposite ways, so their winding is mirrored.
            const int a = centre + 1 + i, b = centre + 1 + (i + 1) % sides;
            if (side > 0)
                triangles.insert(triangles.end(), {centre, b, a});
            else
                triangles.insert(triangles.end(), {centre, a, b});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Wheel";
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateBounds();
    return mesh;
}

} // namespace content
