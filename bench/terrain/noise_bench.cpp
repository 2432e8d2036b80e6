// Noise kinds per sample over a 513 x 513 grid, beside libnoise's Perlin module (3D, same octaves).
#include <benchmark/benchmark.h>

#include <libnoise/noise.h>

#include "terrain/noise_generator.h"

using terrain::NoiseGenerator;
using terrain::NoiseMethod;

namespace {
constexpr int kGrid = 513;
constexpr float kStep = 1000.0f / (kGrid - 1); // one tile of 1000 m
constexpr float kFrequency = 0.01f;

// Seconds per sample, printed with an SI prefix (n = nanoseconds).
void perSample(benchmark::State& state) {
    state.counters["per_sample"] = benchmark::Counter(double(kGrid) * kGrid, benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

// Row i of the grid. Both sides read their points from here: built inline in the call, {x, 17.5f, z} went
// through the stack, and the argument load waiting on those two fresh stores held each call back until the
// previous one had finished, a cost of the loop and not of the noise (libnoise's doubles stay in registers).
void gridRow(int i, terrain::Vector3 (&row)[kGrid]) {
    for (int j = 0; j < kGrid; j++) row[j] = {j * kStep, 17.5f, i * kStep};
}

void noiseKind(benchmark::State& state, NoiseMethod method) {
    const int octaves = static_cast<int>(state.range(0));
    terrain::Vector3 row[kGrid];
    for (auto _ : state) {
        float acc = 0;
        for (int i = 0; i < kGrid; i++) {
            gridRow(i, row);
            for (int j = 0; j < kGrid; j++) {
                const terrain::NoiseSample s = NoiseGenerator::Sum(method, row[j], kFrequency, octaves, 2.0f, 0.5f);
                acc += s.value + s.derivative.x;
            }
        }
        benchmark::DoNotOptimize(acc);
    }
    perSample(state);
}

// Perlin3D four points at a time along each row (513 = 128 fours + 1), as the samples stage runs it.
void perlin3DFourPoints(benchmark::State& state) {
    const int octaves = static_cast<int>(state.range(0));
    terrain::Vector3 row[kGrid];
    for (auto _ : state) {
        float acc = 0;
        for (int i = 0; i < kGrid; i++) {
            gridRow(i, row);
            int j = 0;
            for (; j + 4 <= kGrid; j += 4) {
                const terrain::Vector3 points[4] = {row[j], row[j + 1], row[j + 2], row[j + 3]};
                terrain::NoiseSample s[4];
                NoiseGenerator::SumPerlin3D4(points, kFrequency, octaves, 2.0f, 0.5f, s);
                acc += s[0].value + s[1].derivative.x + s[2].value + s[3].derivative.z;
            }
            for (; j < kGrid; j++)
                acc += NoiseGenerator::Sum(&NoiseGenerator::Perlin3D, row[j], kFrequency, octaves, 2.0f, 0.5f).value;
        }
        benchmark::DoNotOptimize(acc);
    }
    perSample(state);
}

void libnoisePerlin(benchmark::State& state) {
    noise::module::Perlin perlin;
    perlin.SetOctaveCount(static_cast<int>(state.range(0)));
    perlin.SetFrequency(kFrequency);
    perlin.SetLacunarity(2.0);
    perlin.SetPersistence(0.5);
    terrain::Vector3 row[kGrid];
    for (auto _ : state) {
        double acc = 0;
        for (int i = 0; i < kGrid; i++) {
            gridRow(i, row);
            for (int j = 0; j < kGrid; j++) acc += perlin.GetValue(row[j].x, row[j].y, row[j].z);
        }
        benchmark::DoNotOptimize(acc);
    }
    perSample(state);
}

// What the two loops cost without noise, to read the ratios against: the same points and the same use of
// the results, with a method that only passes the point through (Sum's generic path and its call through
// the pointer included) and with libnoise's constant module (its virtual GetValue included).
terrain::NoiseSample passThrough(terrain::Vector3 point, float frequency) {
    return {point.x * frequency, {point.y, point.z, frequency}};
}

void libnoiseLoop(benchmark::State& state) {
    noise::module::Const constant;
    constant.SetConstValue(0.25);
    // Through a volatile pointer, or the compiler sees the constant and folds the whole loop away.
    const noise::module::Module* volatile module = &constant;
    terrain::Vector3 row[kGrid];
    for (auto _ : state) {
        double acc = 0;
        for (int i = 0; i < kGrid; i++) {
            gridRow(i, row);
            for (int j = 0; j < kGrid; j++) acc += module->GetValue(row[j].x, row[j].y, row[j].z);
        }
        benchmark::DoNotOptimize(acc);
    }
    perSample(state);
}
} // namespace

BENCHMARK(libnoiseLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, loop, &passThrough)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(libnoisePerlin)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, Perlin3D, &NoiseGenerator::Perlin3D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(perlin3DFourPoints)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, Perlin2D, &NoiseGenerator::Perlin2D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, Value2D, &NoiseGenerator::Value2D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, Value3D, &NoiseGenerator::Value3D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, SimplexValue2D, &NoiseGenerator::SimplexValue2D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, SimplexValue3D, &NoiseGenerator::SimplexValue3D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, Simplex2D, &NoiseGenerator::Simplex2D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(noiseKind, Simplex3D, &NoiseGenerator::Simplex3D)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
