// terrain/noise_generator.h — coherent noise with analytic derivatives, and the fractal sum over octaves.
//
// Every function here is pure: it reads only the constant tables below (constant-initialised, so they
// exist before any thread starts) and allocates nothing. Safe to call from any number of threads at once.
//
// Axes: the 2D kinds work in the horizontal x–z plane (y is ignored, derivative.y is 0). The 3D kinds
// walk their lattice in the order x, then z, then y. Derivatives are always in world components.
//
// Any finite point and frequency give a finite sample, however far point * frequency lies from the origin (many
// octaves carry it past 2^31 and 2^63): the lattice cell is the exact floor modulo 256 at every distance. The
// bits do not depend on the machine: the four-lane paths equal the plain ones, and the terrain library is
// built without fused multiply-adds (terrain/CMakeLists.txt).
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace terrain {

using engine::Vector2;
using engine::Vector3;

// A noise value with its partial derivatives along world x, y and z.
struct NoiseSample {
    float value = 0;
    Vector3 derivative;
};

constexpr NoiseSample operator+(NoiseSample a, NoiseSample b) { return {a.value + b.value, a.derivative + b.derivative}; }
constexpr NoiseSample operator+(NoiseSample a, float f) { return {a.value + f, a.derivative}; }
constexpr NoiseSample operator+(float f, NoiseSample a) { return {a.value + f, a.derivative}; }
constexpr NoiseSample operator-(NoiseSample a, NoiseSample b) { return {a.value - b.value, a.derivative - b.derivative}; }
constexpr NoiseSample operator-(NoiseSample a, float f) { return {a.value - f, a.derivative}; }
constexpr NoiseSample operator-(float f, NoiseSample a) { return {f - a.value, -a.derivative}; }
constexpr NoiseSample operator*(NoiseSample a, float f) { return {a.value * f, a.derivative * f}; }
constexpr NoiseSample operator*(float f, NoiseSample a) { return {a.value * f, a.derivative * f}; }
// Product rule on the derivative.
constexpr NoiseSample operator*(NoiseSample a, NoiseSample b) {
    return {a.value * b.value, a.derivative * b.value + b.derivative * a.value};
}

// Index into NoiseGenerator::methods. Type 6 selects Simplex2D; Simplex3D (index 7) has no name here.
enum class NoiseMethodType : int32_t {
    Value2D = 0,
    Value3D = 1,
    Perlin2D = 2,
    Perlin3D = 3,
    SimplexValue2D = 4,
    SimplexValue3D = 5,
    SimplexGradient2D = 6,
};

using NoiseMethod = NoiseSample (*)(Vector3 point, float frequency);

// One noise layer as the designer sets it.
struct NoiseSampleSettings {
    NoiseMethodType type = NoiseMethodType::Perlin3D;
    float offsetX = 0;        // subtracted from x by the height sampler; unused by placement layers
    float offsetY = 0;        // height of the horizontal slice the 3D kinds sample
    float offsetZ = 0;        // as offsetX, along z
    float frequency = 0.001f; // lattice cells per metre
    int octaves = 1;
    float lacunarity = 2;     // frequency factor from one octave to the next
    float persistence = 0.5f; // amplitude factor from one octave to the next
    float threshold = 0.5f;   // start of the density ramp of a placement layer, 0..1
    float falloff = 0.5f;     // width of that ramp, as a fraction of the rest of the range
};

class NoiseGenerator {
public:
    // ---- Tables ----
    // Indexed by NoiseMethodType: Value2D, Value3D, Perlin2D, Perlin3D, SimplexValue2D, SimplexValue3D,
    // Simplex2D, Simplex3D.
    static const NoiseMethod methods[8];
    // The reference permutation of 0..255, then the same 256 values again, so that h + i + 1 never
    // needs a second mask.
    static const int hash[512];
    static constexpr int hashMask = 255;
    static const float gradients1D[2];
    static constexpr int gradientsMask1D = 1;
    static const Vector2 gradients2D[8]; // unit length
    static constexpr int gradientsMask2D = 7;
    static const Vector3 gradients3D[16]; // cube edges, not normalised; four repeated to fill 16
    static constexpr int gradientsMask3D = 15;
    static const Vector3 simplexGradients3D[32]; // unit length: 12 edges twice, then 8 corners
    static constexpr int simplexGradientsMask3D = 31;

    static constexpr float sqr2 = 1.4142135f;
    static constexpr float squaresToTriangles = 0.21132487f; // (3 - sqrt 3) / 6
    static constexpr float trianglesToSquares = 0.3660254f;  // (sqrt 3 - 1) / 2
    static constexpr float simplexScale2D = 32.99077f;       // sqr2 * 2916 / 125
    static constexpr float simplexScale3D = 37.837227f;      // 8192 * sqrt 3 / 375

    // The table entry for `type`; a type outside 0..7 (a corrupt setting) falls back to Perlin3D
    // rather than reading past the table.
    static NoiseMethod method(NoiseMethodType type);

    // ---- Kinds ----
    // Value kinds lie in -1..1; gradient kinds roughly in -1..1 (0 on every lattice point).
    static NoiseSample Value1D(Vector3 point, float frequency);
    static NoiseSample Value2D(Vector3 point, float frequency);
    static NoiseSample Value3D(Vector3 point, float frequency);
    static NoiseSample Perlin1D(Vector3 point, float frequency);
    static NoiseSample Perlin1D(float point, float frequency);
    static NoiseSample Perlin2D(Vector3 point, float frequency);
    static NoiseSample Perlin3D(Vector3 point, float frequency);
    static NoiseSample SimplexValue1D(Vector3 point, float frequency);
    static NoiseSample SimplexValue2D(Vector3 point, float frequency);
    static NoiseSample SimplexValue3D(Vector3 point, float frequency);
    static NoiseSample Simplex1D(Vector3 point, float frequency);
    static NoiseSample Simplex2D(Vector3 point, float frequency);
    static NoiseSample Simplex3D(Vector3 point, float frequency);

    // Fractal sum: octave o samples at frequency * lacunarity^o with weight persistence^o; the total is
    // divided by the sum of the weights and its value clamped to -1..1 (the derivative is not clamped).
    // octaves <= 1 gives the single base-frequency sample.
    static NoiseSample Sum(NoiseMethod method, Vector3 point, float frequency, int octaves, float lacunarity,
                           float persistence);

    // ---- Four points at once ----
    // Each lane equals the one-point call for its point bit for bit, so a tile sampled four points at a time
    // matches the ground the main thread samples one point at a time.
    static void Perlin3D4(const Vector3 (&points)[4], float frequency, NoiseSample (&out)[4]);
    static void SumPerlin3D4(const Vector3 (&points)[4], float frequency, int octaves, float lacunarity,
                             float persistence, NoiseSample (&out)[4]);
};

} // namespace terrain
