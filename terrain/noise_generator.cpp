#include "terrain/noise_generator.h"

#include <cmath>

// The four-lane paths need SSE2 (every x86-64). REVLINE_NOISE_SCALAR builds the plain paths instead, as a
// machine without SSE2 runs them, so the tests can show that both give the same bits.
#if defined(__SSE2__) && !defined(REVLINE_NOISE_SCALAR)
#define REVLINE_NOISE_SSE2 1
#include <emmintrin.h>
#else
#define REVLINE_NOISE_SSE2 0
#endif

namespace terrain {

// ---- Tables ----
// All constant-initialised: they exist before main() and before any worker thread, and are never written.

const int NoiseGenerator::hash[512] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
    // the same 256 again
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

const float NoiseGenerator::gradients1D[2] = {1.0f, -1.0f};

namespace {
constexpr float kInvSqrt2 = 0.70710678f;
constexpr float kInvSqrt3 = 0.57735027f;
} // namespace

const Vector2 NoiseGenerator::gradients2D[8] = {
    {1, 0}, {-1, 0}, {0, 1}, {0, -1},
    {kInvSqrt2, kInvSqrt2}, {-kInvSqrt2, kInvSqrt2}, {kInvSqrt2, -kInvSqrt2}, {-kInvSqrt2, -kInvSqrt2},
};

const Vector3 NoiseGenerator::gradients3D[16] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1},
};

namespace {
constexpr float kE = kInvSqrt2; // cube edge, normalised
constexpr float kC = kInvSqrt3; // cube corner, normalised
} // namespace

const Vector3 NoiseGenerator::simplexGradients3D[32] = {
    {kE, kE, 0}, {-kE, kE, 0}, {kE, -kE, 0}, {-kE, -kE, 0}, {kE, 0, kE}, {-kE, 0, kE}, {kE, 0, -kE}, {-kE, 0, -kE},
    {0, kE, kE}, {0, -kE, kE}, {0, kE, -kE}, {0, -kE, -kE},
    {kE, kE, 0}, {-kE, kE, 0}, {kE, -kE, 0}, {-kE, -kE, 0}, {kE, 0, kE}, {-kE, 0, kE}, {kE, 0, -kE}, {-kE, 0, -kE},
    {0, kE, kE}, {0, -kE, kE}, {0, kE, -kE}, {0, -kE, -kE},
    {kC, kC, kC}, {-kC, kC, kC}, {kC, -kC, kC}, {-kC, -kC, kC}, {kC, kC, -kC}, {-kC, kC, -kC}, {kC, -kC, -kC}, {-kC, -kC, -kC},
};

const NoiseMethod NoiseGenerator::methods[8] = {
    &NoiseGenerator::Value2D,        &NoiseGenerator::Value3D,        &NoiseGenerator::Perlin2D,
    &NoiseGenerator::Perlin3D,       &NoiseGenerator::SimplexValue2D, &NoiseGenerator::SimplexValue3D,
    &NoiseGenerator::Simplex2D,      &NoiseGenerator::Simplex3D,
};

NoiseMethod NoiseGenerator::method(NoiseMethodType type) {
    const auto index = static_cast<uint32_t>(type);
    return index < 8 ? methods[index] : &NoiseGenerator::Perlin3D;
}

// ---- Helpers ----

namespace {
using G = NoiseGenerator;

// ---- The lattice floor ----
// 64 bits, because the lattice coordinate p * frequency passes 2^31 at ordinary settings (32 octaves at
// lacunarity 2 get there from a base of 1 cell), where a 32-bit conversion gives INT_MIN and the fraction
// p - INT_MIN turned the value and Perlin kinds into NaN.
//
// Past 2^60 every float is a multiple of 2^37: its cell masked to 0..255 is 0 and its fraction 0, the same as
// 2^60's. Clamping coordinates there changes no result, keeps the conversion defined for inf and NaN as well,
// and leaves the simplex kinds room to skew a coordinate (at most doubling it) and add three cells.
constexpr float kLatticeLimit = 1152921504606846976.0f; // 2^60

// One compare and a branch that is never taken on the ground: off the floor's critical path, where a min and
// a max would sit on it.
inline float clampToLattice(float v) {
    if (std::fabs(v) < kLatticeLimit) [[likely]]
        return v;
    return v > 0.0f ? kLatticeLimit : -kLatticeLimit; // NaN takes a bound too
}

// Towards negative infinity, without the libm call: -0.25 lies in cell -1. |v| < 2^62: a clamped coordinate,
// or one skewed from clamped ones.
inline int64_t floorInRange(float v) {
    const int64_t i = static_cast<int64_t>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

// 6t^5 - 15t^4 + 10t^3 and its derivative 30t^2(t - 1)^2.
inline float smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
inline float smoothDerivative(float t) { return 30.0f * t * t * (t * (t - 2.0f) + 1.0f); }

constexpr float kValueScale = 2.0f / 255.0f;
constexpr float kSimplexValueScale = 16.0f / 255.0f;
constexpr float kSimplexScale1D = 64.0f / 27.0f;

// One lattice axis after multiplying by the frequency: masked cell and fraction.
struct Axis {
    int cell;   // masked to 0..255
    float t;    // 0 <= t < 1
};
inline Axis axis(float p) {
    p = clampToLattice(p); // the fraction from the same clamped value, or inf would leave inf - 2^60
    const int64_t i = floorInRange(p);
    return {static_cast<int>(i & G::hashMask), p - static_cast<float>(i)};
}

inline float dot2(Vector2 g, float u, float v) { return g.x * u + g.y * v; }

// ---- Simplex parts ----

inline NoiseSample simplexValuePart1D(float x, int64_t i) {
    const float x1 = x - static_cast<float>(i);
    const float f = 1.0f - x1 * x1;
    const float f2 = f * f;
    const float h = static_cast<float>(G::hash[i & G::hashMask]);
    NoiseSample s;
    s.value = f2 * f * h;
    s.derivative.x = -6.0f * h * x1 * f2;
    return s;
}

inline NoiseSample simplexGradientPart1D(float x, int64_t i) {
    const float x1 = x - static_cast<float>(i);
    const float f = 1.0f - x1 * x1;
    const float f2 = f * f;
    const float f3 = f2 * f;
    const float g = G::gradients1D[G::hash[i & G::hashMask] & G::gradientsMask1D];
    const float v = g * x1;
    NoiseSample s;
    s.value = f3 * v;
    s.derivative.x = g * f3 - 6.0f * v * x1 * f2;
    return s;
}

template <bool Gradient>
inline NoiseSample simplexPart2D(float x, float z, int64_t i, int64_t j) {
    const float unskew = static_cast<float>(i + j) * G::squaresToTriangles;
    const float x1 = x - static_cast<float>(i) + unskew;
    const float z1 = z - static_cast<float>(j) + unskew;
    const float f = 0.5f - x1 * x1 - z1 * z1;
    NoiseSample s;
    if (f <= 0.0f) return s;
    const float f2 = f * f;
    const float f3 = f2 * f;
    const int h = G::hash[(G::hash[i & G::hashMask] + j) & G::hashMask];
    if constexpr (Gradient) {
        const Vector2 g = G::gradients2D[h & G::gradientsMask2D];
        const float v = g.x * x1 + g.y * z1;
        const float v6f2 = 6.0f * v * f2;
        s.value = f3 * v;
        s.derivative.x = g.x * f3 - v6f2 * x1;
        s.derivative.z = g.y * f3 - v6f2 * z1;
    } else {
        const float hf = static_cast<float>(h);
        const float h6f2 = -6.0f * hf * f2;
        s.value = f3 * hf;
        s.derivative.x = h6f2 * x1;
        s.derivative.z = h6f2 * z1;
    }
    return s;
}

template <bool Gradient>
inline NoiseSample simplexPart3D(Vector3 p, int64_t i, int64_t j, int64_t k) {
    // Lattice index i follows world x, j world z, k world y.
    const float unskew = static_cast<float>(i + j + k) * (1.0f / 6.0f);
    const float x1 = p.x - static_cast<float>(i) + unskew;
    const float z1 = p.z - static_cast<float>(j) + unskew;
    const float y1 = p.y - static_cast<float>(k) + unskew;
    const float f = 0.5f - x1 * x1 - y1 * y1 - z1 * z1;
    NoiseSample s;
    if (f <= 0.0f) return s;
    const float f2 = f * f;
    const float f3 = f2 * f;
    const int h = G::hash[(G::hash[(G::hash[i & G::hashMask] + j) & G::hashMask] + k) & G::hashMask];
    if constexpr (Gradient) {
        const Vector3 g = G::simplexGradients3D[h & G::simplexGradientsMask3D];
        const float v = g.x * x1 + g.y * y1 + g.z * z1;
        const float v6f2 = 6.0f * v * f2;
        s.value = f3 * v;
        s.derivative = {g.x * f3 - v6f2 * x1, g.y * f3 - v6f2 * y1, g.z * f3 - v6f2 * z1};
    } else {
        const float hf = static_cast<float>(h);
        const float h6f2 = -6.0f * hf * f2;
        s.value = f3 * hf;
        s.derivative = {h6f2 * x1, h6f2 * y1, h6f2 * z1};
    }
    return s;
}

template <bool Gradient>
inline NoiseSample simplex2D(Vector3 point, float frequency) {
    // Clamped before the skew, so that the skewed floor stays in range and the corner offsets x - i stay small
    // enough to square without overflow.
    const float x = clampToLattice(point.x * frequency);
    const float z = clampToLattice(point.z * frequency);
    const float skew = (x + z) * G::trianglesToSquares;
    const float sx = x + skew;
    const float sz = z + skew;
    const int64_t ix = floorInRange(sx);
    const int64_t iy = floorInRange(sz);
    NoiseSample s = simplexPart2D<Gradient>(x, z, ix, iy);
    s = s + simplexPart2D<Gradient>(x, z, ix + 1, iy + 1);
    if (sx - static_cast<float>(ix) >= sz - static_cast<float>(iy))
        s = s + simplexPart2D<Gradient>(x, z, ix + 1, iy);
    else
        s = s + simplexPart2D<Gradient>(x, z, ix, iy + 1);
    s.derivative *= frequency;
    return s;
}

template <bool Gradient>
inline NoiseSample simplex3D(Vector3 point, float frequency) {
    const Vector3 scaled = point * frequency;
    const Vector3 p{clampToLattice(scaled.x), clampToLattice(scaled.y), clampToLattice(scaled.z)}; // as simplex2D
    const float skew = (p.x + p.y + p.z) * (1.0f / 3.0f);
    const float sx = p.x + skew;
    const float sy = p.z + skew; // second lattice index follows world z
    const float sz = p.y + skew; // third follows world y
    const int64_t ix = floorInRange(sx);
    const int64_t iy = floorInRange(sy);
    const int64_t iz = floorInRange(sz);
    const float X = sx - static_cast<float>(ix);
    const float Y = sy - static_cast<float>(iy);
    const float Z = sz - static_cast<float>(iz);
    NoiseSample s = simplexPart3D<Gradient>(p, ix, iy, iz);
    s = s + simplexPart3D<Gradient>(p, ix + 1, iy + 1, iz + 1);
    if (X >= Y) {
        if (X >= Z) {
            s = s + simplexPart3D<Gradient>(p, ix + 1, iy, iz);
            if (Y >= Z)
                s = s + simplexPart3D<Gradient>(p, ix + 1, iy + 1, iz);
            else
                s = s + simplexPart3D<Gradient>(p, ix + 1, iy, iz + 1);
        } else {
            s = s + simplexPart3D<Gradient>(p, ix, iy, iz + 1);
            s = s + simplexPart3D<Gradient>(p, ix + 1, iy, iz + 1);
        }
    } else {
        if (Y >= Z) {
            s = s + simplexPart3D<Gradient>(p, ix, iy + 1, iz);
            if (X >= Z)
                s = s + simplexPart3D<Gradient>(p, ix + 1, iy + 1, iz);
            else
                s = s + simplexPart3D<Gradient>(p, ix, iy + 1, iz + 1);
        } else {
            s = s + simplexPart3D<Gradient>(p, ix, iy, iz + 1);
            s = s + simplexPart3D<Gradient>(p, ix, iy + 1, iz + 1);
        }
    }
    s.derivative *= frequency;
    return s;
}
} // namespace

// ---- Value noise ----

NoiseSample NoiseGenerator::Value1D(Vector3 point, float frequency) {
    const Axis u = axis(point.x * frequency);
    const float a = static_cast<float>(hash[u.cell]);
    const float b = static_cast<float>(hash[u.cell + 1]) - a;
    NoiseSample s;
    s.value = a + b * smooth(u.t);
    s.derivative.x = b * smoothDerivative(u.t) * frequency;
    return s * kValueScale - 1.0f;
}

NoiseSample NoiseGenerator::Value2D(Vector3 point, float frequency) {
    const Axis u = axis(point.x * frequency);
    const Axis v = axis(point.z * frequency);
    const int h0 = hash[u.cell];
    const int h1 = hash[u.cell + 1];
    const float q00 = static_cast<float>(hash[h0 + v.cell]);
    const float q10 = static_cast<float>(hash[h1 + v.cell]);
    const float q01 = static_cast<float>(hash[h0 + v.cell + 1]);
    const float q11 = static_cast<float>(hash[h1 + v.cell + 1]);
    const float su = smooth(u.t), sv = smooth(v.t);
    const float du = smoothDerivative(u.t), dv = smoothDerivative(v.t);

    const float a = q00;
    const float b = q10 - q00;
    const float c = q01 - q00;
    const float d = q11 - q01 - q10 + q00;
    NoiseSample s;
    s.value = a + b * su + (c + d * su) * sv;
    s.derivative.x = (b + d * sv) * du * frequency;
    s.derivative.z = (c + d * su) * dv * frequency;
    return s * kValueScale - 1.0f;
}

NoiseSample NoiseGenerator::Value3D(Vector3 point, float frequency) {
    const Axis u = axis(point.x * frequency);
    const Axis v = axis(point.z * frequency);
    const Axis w = axis(point.y * frequency);
    const int h0 = hash[u.cell];
    const int h1 = hash[u.cell + 1];
    const int h00 = hash[h0 + v.cell];
    const int h10 = hash[h1 + v.cell];
    const int h01 = hash[h0 + v.cell + 1];
    const int h11 = hash[h1 + v.cell + 1];
    const float q000 = static_cast<float>(hash[h00 + w.cell]);
    const float q100 = static_cast<float>(hash[h10 + w.cell]);
    const float q010 = static_cast<float>(hash[h01 + w.cell]);
    const float q110 = static_cast<float>(hash[h11 + w.cell]);
    const float q001 = static_cast<float>(hash[h00 + w.cell + 1]);
    const float q101 = static_cast<float>(hash[h10 + w.cell + 1]);
    const float q011 = static_cast<float>(hash[h01 + w.cell + 1]);
    const float q111 = static_cast<float>(hash[h11 + w.cell + 1]);
    const float su = smooth(u.t), sv = smooth(v.t), sw = smooth(w.t);
    const float du = smoothDerivative(u.t), dv = smoothDerivative(v.t), dw = smoothDerivative(w.t);

    const float a = q000;
    const float b = q100 - q000;
    const float c = q010 - q000;
    const float d = q001 - q000;
    const float e = q110 - q010 - q100 + q000;
    const float f = q101 - q001 - q100 + q000;
    const float g = q011 - q001 - q010 + q000;
    const float h = q111 - q011 - q101 + q001 - q110 + q010 + q100 - q000;
    NoiseSample s;
    s.value = a + b * su + (c + e * su) * sv + (d + f * su + (g + h * su) * sv) * sw;
    s.derivative.x = (b + e * sv + (f + h * sv) * sw) * du * frequency;
    s.derivative.z = (c + e * su + (g + h * su) * sw) * dv * frequency;
    s.derivative.y = (d + f * su + (g + h * su) * sv) * dw * frequency;
    return s * kValueScale - 1.0f;
}

// ---- Gradient noise ----

NoiseSample NoiseGenerator::Perlin1D(float point, float frequency) {
    const Axis u = axis(point * frequency);
    const float g0 = gradients1D[hash[u.cell] & gradientsMask1D];
    const float g1 = gradients1D[hash[u.cell + 1] & gradientsMask1D];
    const float q0 = g0 * u.t;
    const float q1 = g1 * (u.t - 1.0f);
    const float su = smooth(u.t);
    NoiseSample s;
    s.value = q0 + (q1 - q0) * su;
    s.derivative.x = (g0 + (g1 - g0) * su + (q1 - q0) * smoothDerivative(u.t)) * frequency;
    return s * 2.0f;
}

NoiseSample NoiseGenerator::Perlin1D(Vector3 point, float frequency) { return Perlin1D(point.x, frequency); }

NoiseSample NoiseGenerator::Perlin2D(Vector3 point, float frequency) {
    const Axis u = axis(point.x * frequency);
    const Axis v = axis(point.z * frequency);
    const float tu0 = u.t, tu1 = u.t - 1.0f;
    const float tv0 = v.t, tv1 = v.t - 1.0f;
    const int h0 = hash[u.cell];
    const int h1 = hash[u.cell + 1];
    const Vector2 g00 = gradients2D[hash[h0 + v.cell] & gradientsMask2D];
    const Vector2 g10 = gradients2D[hash[h1 + v.cell] & gradientsMask2D];
    const Vector2 g01 = gradients2D[hash[h0 + v.cell + 1] & gradientsMask2D];
    const Vector2 g11 = gradients2D[hash[h1 + v.cell + 1] & gradientsMask2D];
    const float q00 = dot2(g00, tu0, tv0);
    const float q10 = dot2(g10, tu1, tv0);
    const float q01 = dot2(g01, tu0, tv1);
    const float q11 = dot2(g11, tu1, tv1);
    const float su = smooth(u.t), sv = smooth(v.t);
    const float du = smoothDerivative(u.t), dv = smoothDerivative(v.t);

    const float a = q00;
    const float b = q10 - q00;
    const float c = q01 - q00;
    const float d = q11 - q01 - q10 + q00;
    const Vector2 da = g00;
    const Vector2 db = g10 - g00;
    const Vector2 dc = g01 - g00;
    const Vector2 dd = g11 - g01 - g10 + g00;
    const Vector2 G = da + db * su + (dc + dd * su) * sv;
    NoiseSample s;
    s.value = a + b * su + (c + d * su) * sv;
    s.derivative.x = (G.x + (b + d * sv) * du) * frequency;
    s.derivative.z = (G.y + (c + d * su) * dv) * frequency;
    return s * sqr2;
}

namespace {
// Perlin3D's combination step, written once for one float or four lanes: corner values from gradients and
// offsets, then the a..h coefficients of the formula. Both instantiations run the same operations in the
// same order, so a lane of the four-point form equals the one-point form bit for bit.
// Corners are indexed A + 2B + 4C (A along u = x, B along v = z, C along w = y).
template <class T>
struct Perlin3DResult {
    T value, dx, dy, dz;
};

template <class T>
inline T smoothT(T t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
template <class T>
inline T smoothDerivativeT(T t) {
    return 30.0f * t * t * (t * (t - 2.0f) + 1.0f);
}

template <class T>
inline T lerpT(T a, T b, T t) {
    return a + (b - a) * t;
}

// Trilinear blend of eight corner values: along u, then v, then w.
template <class T>
inline T trilinear(const T* q, T su, T sv, T sw) {
    return lerpT(lerpT(lerpT(q[0], q[1], su), lerpT(q[2], q[3], su), sv),
                 lerpT(lerpT(q[4], q[5], su), lerpT(q[6], q[7], su), sv), sw);
}

// Frequency is one float for all lanes, or one per lane (the octaves of one point side by side).
template <class T, class Frequency>
inline Perlin3DResult<T> perlin3DCombine(T tu, T tv, T tw, const T* gx, const T* gy, const T* gz, Frequency frequency) {
    const T tu1 = tu - 1.0f, tv1 = tv - 1.0f, tw1 = tw - 1.0f;
    // Offsets in world components: x pairs with u, y with w, z with v.
    T q[8];
    q[0] = gx[0] * tu + gy[0] * tw + gz[0] * tv;
    q[1] = gx[1] * tu1 + gy[1] * tw + gz[1] * tv;
    q[2] = gx[2] * tu + gy[2] * tw + gz[2] * tv1;
    q[3] = gx[3] * tu1 + gy[3] * tw + gz[3] * tv1;
    q[4] = gx[4] * tu + gy[4] * tw1 + gz[4] * tv;
    q[5] = gx[5] * tu1 + gy[5] * tw1 + gz[5] * tv;
    q[6] = gx[6] * tu + gy[6] * tw1 + gz[6] * tv1;
    q[7] = gx[7] * tu1 + gy[7] * tw1 + gz[7] * tv1;
    const T su = smoothT(tu), sv = smoothT(tv), sw = smoothT(tw);
    const T du = smoothDerivativeT(tu), dv = smoothDerivativeT(tv), dw = smoothDerivativeT(tw);

    // The a + b su + (c + e su) sv + ... form of the value, evaluated as nested blends (the same polynomial
    // in fewer operations); its slopes along su, sv and sw are the b.., c.. and d.. sums of the formula.
    const T x00 = lerpT(q[0], q[1], su), x10 = lerpT(q[2], q[3], su);
    const T x01 = lerpT(q[4], q[5], su), x11 = lerpT(q[6], q[7], su);
    const T y0 = lerpT(x00, x10, sv), y1 = lerpT(x01, x11, sv);
    const T slopeU = lerpT(lerpT(q[1] - q[0], q[3] - q[2], sv), lerpT(q[5] - q[4], q[7] - q[6], sv), sw);
    const T slopeV = lerpT(x10 - x00, x11 - x01, sw);
    const T slopeW = y1 - y0;
    Perlin3DResult<T> r;
    r.value = lerpT(y0, y1, sw);
    // The gradients blend like the values (G), plus the smoothing terms of the value's own slope.
    r.dx = (trilinear(gx, su, sv, sw) + slopeU * du) * frequency;
    r.dy = (trilinear(gy, su, sv, sw) + slopeW * dw) * frequency;
    r.dz = (trilinear(gz, su, sv, sw) + slopeV * dv) * frequency;
    return r;
}

// The eight corner hashes of cell (iu, iv, iw), in corner order, each already masked to a gradient index.
inline void perlin3DCorners(int iu, int iv, int iw, int* out) {
    const int* hash = NoiseGenerator::hash;
    const int h0 = hash[iu];
    const int h1 = hash[iu + 1];
    const int h00 = hash[h0 + iv] + iw;
    const int h10 = hash[h1 + iv] + iw;
    const int h01 = hash[h0 + iv + 1] + iw;
    const int h11 = hash[h1 + iv + 1] + iw;
    constexpr int m = NoiseGenerator::gradientsMask3D;
    out[0] = hash[h00] & m;
    out[1] = hash[h10] & m;
    out[2] = hash[h01] & m;
    out[3] = hash[h11] & m;
    out[4] = hash[h00 + 1] & m;
    out[5] = hash[h10 + 1] & m;
    out[6] = hash[h01 + 1] & m;
    out[7] = hash[h11 + 1] & m;
}

#if REVLINE_NOISE_SSE2
// Four lanes of float with the operators the combination step uses.
struct F4 {
    __m128 v;
};
inline F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline F4 operator+(F4 a, float b) { return {_mm_add_ps(a.v, _mm_set1_ps(b))}; }
inline F4 operator-(F4 a, float b) { return {_mm_sub_ps(a.v, _mm_set1_ps(b))}; }
inline F4 operator*(F4 a, float b) { return {_mm_mul_ps(a.v, _mm_set1_ps(b))}; }
inline F4 operator*(float a, F4 b) { return {_mm_mul_ps(_mm_set1_ps(a), b.v)}; }

// gradients3D padded to four floats, so one aligned load fetches a gradient.
alignas(16) const float kGradients3D4[16][4] = {
    {1, 1, 0, 0}, {-1, 1, 0, 0}, {1, -1, 0, 0}, {-1, -1, 0, 0}, {1, 0, 1, 0}, {-1, 0, 1, 0}, {1, 0, -1, 0}, {-1, 0, -1, 0},
    {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, -1, 0}, {0, -1, -1, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}, {0, -1, 1, 0}, {0, -1, -1, 0},
};

// Lanes the 32-bit conversions cannot take (SSE2 has no 64-bit one): |p| >= 2^31, and NaN. Such a lane is a
// multiple of 256, so the 64-bit floor gives it cell 0 and fraction 0; the callers clear both there, after the
// conversion (which gave the marker INT_MIN) rather than before it, so the test runs beside the conversion
// instead of delaying it.
inline __m128 beyondInt32(__m128 p) {
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), p);
    return _mm_cmpnlt_ps(magnitude, _mm_set1_ps(2147483648.0f));
}

// floor() on four lanes: the masked cells and the fractions, as axis() computes them.
inline F4 axis4(__m128 p, int* cells) {
    const __m128 beyond = beyondInt32(p);
    const __m128i truncated = _mm_cvttps_epi32(p);
    const __m128 asFloat = _mm_cvtepi32_ps(truncated);
    // All ones where truncation went up; never on a lane beyond, whose INT_MIN then masks to cell 0.
    const __m128 below = _mm_andnot_ps(beyond, _mm_cmplt_ps(p, asFloat));
    const __m128i cell = _mm_add_epi32(truncated, _mm_castps_si128(below));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_and_si128(cell, _mm_set1_epi32(NoiseGenerator::hashMask)));
    return {_mm_andnot_ps(beyond, _mm_sub_ps(p, _mm_sub_ps(asFloat, _mm_and_ps(below, _mm_set1_ps(1.0f)))))};
}

inline bool sameCell(const int* cells) { return cells[0] == cells[1] && cells[0] == cells[2] && cells[0] == cells[3]; }
#endif
} // namespace

#if REVLINE_NOISE_SSE2
namespace {
inline NoiseSample toSample(__m128 v) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return {lanes[0], {lanes[1], lanes[2], lanes[3]}};
}

// Perlin3D for one point, the work spread across lanes instead of across points. Lanes hold either four
// corners of one channel or the four channels (value, gradient x, y, z) of one blend; every lane still runs
// the scalar combination step's operations in its order, so the result is the scalar formula's, bit for bit.
// Returns (value, dx, dy, dz), NoiseSample's layout.
__attribute__((always_inline)) inline __m128 perlin3DPoint(Vector3 point, float frequency) {
    // Lattice axes u, v, w follow world x, z, y; floor as axis() computes it.
    const __m128 p = _mm_mul_ps(_mm_setr_ps(point.x, point.z, point.y, 0.0f), _mm_set1_ps(frequency));
    const __m128 beyond = beyondInt32(p); // cleared to cell 0 and fraction 0, as in axis4
    const __m128i truncated = _mm_cvttps_epi32(p);
    const __m128 below = _mm_andnot_ps(beyond, _mm_cmplt_ps(p, _mm_cvtepi32_ps(truncated))); // truncation went up
    const __m128i cell = _mm_add_epi32(truncated, _mm_castps_si128(below));
    const __m128 t = _mm_andnot_ps(beyond, _mm_sub_ps(p, _mm_cvtepi32_ps(cell))); // (tu, tv, tw, 0)
    alignas(16) int cells[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_and_si128(cell, _mm_set1_epi32(NoiseGenerator::hashMask)));

    int corners[8];
    perlin3DCorners(cells[0], cells[1], cells[2], corners);
    __m128 r0 = _mm_load_ps(kGradients3D4[corners[0]]), r1 = _mm_load_ps(kGradients3D4[corners[1]]);
    __m128 r2 = _mm_load_ps(kGradients3D4[corners[2]]), r3 = _mm_load_ps(kGradients3D4[corners[3]]);
    __m128 r4 = _mm_load_ps(kGradients3D4[corners[4]]), r5 = _mm_load_ps(kGradients3D4[corners[5]]);
    __m128 r6 = _mm_load_ps(kGradients3D4[corners[6]]), r7 = _mm_load_ps(kGradients3D4[corners[7]]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3); // gradient x, y, z of corners 0..3
    _MM_TRANSPOSE4_PS(r4, r5, r6, r7); // and of corners 4..7
    const F4 gxLo{r0}, gyLo{r1}, gzLo{r2}, gxHi{r4}, gyHi{r5}, gzHi{r6};

    // Corner offsets: u alternates with each corner, v every two, w every four.
    const __m128 t1 = _mm_sub_ps(t, _mm_set1_ps(1.0f));
    const __m128 uv = _mm_unpacklo_ps(t, t1); // (tu, tu1, tv, tv1)
    const F4 offU{_mm_movelh_ps(uv, uv)};
    const F4 offV{_mm_shuffle_ps(uv, uv, _MM_SHUFFLE(3, 3, 2, 2))};
    const F4 offW0{_mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2))};
    const F4 offW1{_mm_shuffle_ps(t1, t1, _MM_SHUFFLE(2, 2, 2, 2))};
    const F4 qLo = gxLo * offU + gyLo * offW0 + gzLo * offV;
    const F4 qHi = gxHi * offU + gyHi * offW1 + gzHi * offV;

    const F4 tt{t};
    const F4 smoothed = smoothT(tt), slopes = smoothDerivativeT(tt); // (su, sv, sw), (du, dv, dw)
    const F4 su{_mm_shuffle_ps(smoothed.v, smoothed.v, _MM_SHUFFLE(0, 0, 0, 0))};
    const F4 sv{_mm_shuffle_ps(smoothed.v, smoothed.v, _MM_SHUFFLE(1, 1, 1, 1))};
    const F4 sw{_mm_shuffle_ps(smoothed.v, smoothed.v, _MM_SHUFFLE(2, 2, 2, 2))};

    // Blend along u, channel by channel: corners (0,1) (2,3) (4,5) (6,7) give x00, x10, x01, x11.
    auto alongU = [&](F4 lo, F4 hi, F4* difference) {
        const F4 even{_mm_shuffle_ps(lo.v, hi.v, _MM_SHUFFLE(2, 0, 2, 0))};
        const F4 odd{_mm_shuffle_ps(lo.v, hi.v, _MM_SHUFFLE(3, 1, 3, 1))};
        const F4 d = odd - even;
        if (difference) *difference = d;
        return even + d * su;
    };
    F4 qStep; // q1 - q0, q3 - q2, q5 - q4, q7 - q6
    __m128 b0 = alongU(qLo, qHi, &qStep).v;
    __m128 b1 = alongU(gxLo, gxHi, nullptr).v;
    __m128 b2 = alongU(gyLo, gyHi, nullptr).v;
    __m128 b3 = alongU(gzLo, gzHi, nullptr).v;
    _MM_TRANSPOSE4_PS(b0, b1, b2, b3); // now per blend point x00, x10, x01, x11: (q, gx, gy, gz)
    const F4 x00{b0}, x10{b1}, x01{b2}, x11{b3};
    const F4 stepV0 = x10 - x00, stepV1 = x11 - x01;
    const F4 y0 = x00 + stepV0 * sv, y1 = x01 + stepV1 * sv;
    const F4 stepW = y1 - y0;
    const F4 blended = y0 + stepW * sw; // (value, trilinear gx, gy, gz)

    // The value's slopes along su (from the u steps) and sv; along sw it is stepW's first lane.
    const F4 stepUEven{_mm_shuffle_ps(qStep.v, qStep.v, _MM_SHUFFLE(2, 0, 2, 0))};
    const F4 stepUOdd{_mm_shuffle_ps(qStep.v, qStep.v, _MM_SHUFFLE(3, 1, 3, 1))};
    const F4 m = stepUEven + (stepUOdd - stepUEven) * sv; // (m0, m1, ...)
    const F4 from{_mm_unpacklo_ps(m.v, stepV0.v)};        // (m0, x10 - x00, ...)
    const F4 to{_mm_unpacklo_ps(_mm_shuffle_ps(m.v, m.v, _MM_SHUFFLE(1, 1, 1, 1)), stepV1.v)};
    const F4 uvSlope = from + (to - from) * sw; // (slopeU, slopeV, ...)
    const __m128 uwv = _mm_unpacklo_ps(uvSlope.v, stepW.v); // (slopeU, slopeW, slopeV, ...)
    const F4 slope{_mm_shuffle_ps(uwv, uwv, _MM_SHUFFLE(2, 1, 0, 0))};
    const F4 smoothing{_mm_shuffle_ps(slopes.v, slopes.v, _MM_SHUFFLE(1, 2, 0, 0))}; // (-, du, dw, dv)
    const F4 derivative = (blended + slope * smoothing) * frequency;
    return _mm_move_ss(derivative.v, blended.v);
}

// Four octaves of one point, one per lane: Perlin3D4's steps with a frequency per lane. Each lane runs the
// one-point formula's operations, so lane k equals perlin3DPoint(point, frequencies[k]).
// out[k] is (value, dx, dy, dz) of lane k.
// The eight corner gradients of four lanes' cells, as x, y and z lanes: per corner the four lanes'
// gradients sit side by side, and one transpose turns them into lanes.
inline void gatherGradients4(const int* cu, const int* cv, const int* cw, F4* gx, F4* gy, F4* gz) {
    int corners[4][8];
    for (int lane = 0; lane < 4; lane++) perlin3DCorners(cu[lane], cv[lane], cw[lane], corners[lane]);
    for (int c = 0; c < 8; c++) {
        __m128 r0 = _mm_load_ps(kGradients3D4[corners[0][c]]);
        __m128 r1 = _mm_load_ps(kGradients3D4[corners[1][c]]);
        __m128 r2 = _mm_load_ps(kGradients3D4[corners[2][c]]);
        __m128 r3 = _mm_load_ps(kGradients3D4[corners[3][c]]);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        gx[c] = {r0};
        gy[c] = {r1};
        gz[c] = {r2};
    }
}

inline void perlin3DOctaves4(Vector3 point, const float* frequencies, __m128* out) {
    const F4 f{_mm_loadu_ps(frequencies)};
    alignas(16) int cu[4], cv[4], cw[4];
    const F4 tu = axis4(_mm_mul_ps(_mm_set1_ps(point.x), f.v), cu);
    const F4 tv = axis4(_mm_mul_ps(_mm_set1_ps(point.z), f.v), cv);
    const F4 tw = axis4(_mm_mul_ps(_mm_set1_ps(point.y), f.v), cw);
    F4 gx[8], gy[8], gz[8];
    gatherGradients4(cu, cv, cw, gx, gy, gz);
    const auto r = perlin3DCombine<F4>(tu, tv, tw, gx, gy, gz, f);
    __m128 s0 = r.value.v, s1 = r.dx.v, s2 = r.dy.v, s3 = r.dz.v;
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
    out[0] = s0;
    out[1] = s1;
    out[2] = s2;
    out[3] = s3;
}

// Kept out of line so that the one-octave call does not pay for the larger frame of the octave loop.
__attribute__((noinline)) __m128 sumPerlin3DOctaves(Vector3 point, float frequency, int octaves, float lacunarity,
                                                    float persistence) {
    if (octaves == 2) {
        const __m128 first = perlin3DPoint(point, frequency);
        frequency *= lacunarity;
        const float amplitude = persistence; // 1 * persistence
        const float range = 1.0f + amplitude;
        const __m128 sum = _mm_add_ps(first, _mm_mul_ps(perlin3DPoint(point, frequency), _mm_set1_ps(amplitude)));
        return _mm_mul_ps(sum, _mm_set1_ps(range != 0.0f ? 1.0f / range : 1.0f));
    }
    // Three or more: the octaves four at a time, one per lane, then added up in Sum's order.
    __m128 sum = _mm_setzero_ps();
    float amplitude = 1.0f;
    float range = 1.0f;
    for (int first = 0; first < octaves; first += 4) {
        float frequencies[4], amplitudes[4];
        for (int k = 0; k < 4; k++) {
            if (first + k > 0) {
                frequency *= lacunarity;
                amplitude *= persistence;
                if (first + k < octaves) range += amplitude;
            }
            frequencies[k] = frequency;
            amplitudes[k] = amplitude;
        }
        __m128 samples[4];
        perlin3DOctaves4(point, frequencies, samples);
        for (int k = 0; k < 4 && first + k < octaves; k++)
            sum = first + k == 0 ? samples[0]
                                 : _mm_add_ps(sum, _mm_mul_ps(samples[k], _mm_set1_ps(amplitudes[k])));
    }
    return _mm_mul_ps(sum, _mm_set1_ps(range != 0.0f ? 1.0f / range : 1.0f));
}

// Sum's steps on all four channels at once, clamp included.
inline NoiseSample sumPerlin3D(Vector3 point, float frequency, int octaves, float lacunarity,
                                                  float persistence) {
    // One octave: the weights sum to 1 and 1 / 1 is exactly 1, so the division can go.
    NoiseSample sum = toSample(octaves <= 1 ? _mm_mul_ps(perlin3DPoint(point, frequency), _mm_set1_ps(1.0f))
                                            : sumPerlin3DOctaves(point, frequency, octaves, lacunarity, persistence));
    sum.value = engine::clamp(sum.value, -1.0f, 1.0f);
    return sum;
}
} // namespace

NoiseSample NoiseGenerator::Perlin3D(Vector3 point, float frequency) { return toSample(perlin3DPoint(point, frequency)); }
#else
NoiseSample NoiseGenerator::Perlin3D(Vector3 point, float frequency) {
    const Axis u = axis(point.x * frequency);
    const Axis v = axis(point.z * frequency);
    const Axis w = axis(point.y * frequency);
    int corners[8];
    perlin3DCorners(u.cell, v.cell, w.cell, corners);
    float gx[8], gy[8], gz[8];
    for (int c = 0; c < 8; c++) {
        const Vector3 g = gradients3D[corners[c]];
        gx[c] = g.x;
        gy[c] = g.y;
        gz[c] = g.z;
    }
    const auto r = perlin3DCombine<float>(u.t, v.t, w.t, gx, gy, gz, frequency);
    return {r.value, {r.dx, r.dy, r.dz}};
}
#endif

void NoiseGenerator::Perlin3D4(const Vector3 (&points)[4], float frequency, NoiseSample (&out)[4]) {
#if REVLINE_NOISE_SSE2
    const __m128 f = _mm_set1_ps(frequency);
    alignas(16) int cu[4], cv[4], cw[4];
    const F4 tu = axis4(_mm_mul_ps(_mm_setr_ps(points[0].x, points[1].x, points[2].x, points[3].x), f), cu);
    const F4 tv = axis4(_mm_mul_ps(_mm_setr_ps(points[0].z, points[1].z, points[2].z, points[3].z), f), cv);
    const F4 tw = axis4(_mm_mul_ps(_mm_setr_ps(points[0].y, points[1].y, points[2].y, points[3].y), f), cw);
    F4 gx[8], gy[8], gz[8];
    if (sameCell(cu) && sameCell(cv) && sameCell(cw)) {
        // Neighbouring points of a row mostly share their lattice cell: hash it once, broadcast its gradients.
        int corners[8];
        perlin3DCorners(cu[0], cv[0], cw[0], corners);
        for (int c = 0; c < 8; c++) {
            const __m128 g = _mm_load_ps(kGradients3D4[corners[c]]);
            gx[c] = {_mm_shuffle_ps(g, g, _MM_SHUFFLE(0, 0, 0, 0))};
            gy[c] = {_mm_shuffle_ps(g, g, _MM_SHUFFLE(1, 1, 1, 1))};
            gz[c] = {_mm_shuffle_ps(g, g, _MM_SHUFFLE(2, 2, 2, 2))};
        }
    } else {
        gatherGradients4(cu, cv, cw, gx, gy, gz);
    }
    const auto r = perlin3DCombine<F4>(tu, tv, tw, gx, gy, gz, frequency);
    // (value, dx, dy, dz) per lane is exactly NoiseSample's layout.
    __m128 s0 = r.value.v, s1 = r.dx.v, s2 = r.dy.v, s3 = r.dz.v;
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
    const __m128 lanes[4] = {s0, s1, s2, s3};
    for (int lane = 0; lane < 4; lane++) {
        alignas(16) float v[4];
        _mm_store_ps(v, lanes[lane]);
        out[lane] = {v[0], {v[1], v[2], v[3]}};
    }
#else
    for (int lane = 0; lane < 4; lane++) out[lane] = Perlin3D(points[lane], frequency);
#endif
}

// ---- Simplex noise ----

NoiseSample NoiseGenerator::SimplexValue1D(Vector3 point, float frequency) {
    const float x = clampToLattice(point.x * frequency); // so the corner offset x - i is at most 1
    const int64_t ix = floorInRange(x);
    NoiseSample s = simplexValuePart1D(x, ix) + simplexValuePart1D(x, ix + 1);
    s.derivative *= frequency;
    return s * kValueScale - 1.0f;
}

NoiseSample NoiseGenerator::Simplex1D(Vector3 point, float frequency) {
    const float x = clampToLattice(point.x * frequency); // so the corner offset x - i is at most 1
    const int64_t ix = floorInRange(x);
    NoiseSample s = simplexGradientPart1D(x, ix) + simplexGradientPart1D(x, ix + 1);
    s.derivative *= frequency;
    return s * kSimplexScale1D;
}

NoiseSample NoiseGenerator::SimplexValue2D(Vector3 point, float frequency) {
    return simplex2D<false>(point, frequency) * kSimplexValueScale - 1.0f;
}

NoiseSample NoiseGenerator::Simplex2D(Vector3 point, float frequency) {
    return simplex2D<true>(point, frequency) * simplexScale2D;
}

NoiseSample NoiseGenerator::SimplexValue3D(Vector3 point, float frequency) {
    return simplex3D<false>(point, frequency) * kSimplexValueScale - 1.0f;
}

NoiseSample NoiseGenerator::Simplex3D(Vector3 point, float frequency) {
    return simplex3D<true>(point, frequency) * simplexScale3D;
}

// ---- Fractal sum ----

namespace {
// Any kind, through its pointer. Out of line, so that the other kinds do not carry the Perlin3D path's frame.
__attribute__((noinline)) NoiseSample sumThrough(NoiseMethod method, Vector3 point, float frequency, int octaves,
                                                 float lacunarity, float persistence) {
    NoiseSample sum = method(point, frequency);
    float amplitude = 1.0f;
    float range = 1.0f;
    for (int o = 1; o < octaves; o++) {
        frequency *= lacunarity;
        amplitude *= persistence;
        range += amplitude;
        sum = sum + method(point, frequency) * amplitude;
    }
    // A persistence of -1 makes the weights cancel; dividing by 0 would turn the terrain into NaN.
    sum = sum * (range != 0.0f ? 1.0f / range : 1.0f);
    sum.value = engine::clamp(sum.value, -1.0f, 1.0f);
    return sum;
}
} // namespace

NoiseSample NoiseGenerator::Sum(NoiseMethod method, Vector3 point, float frequency, int octaves, float lacunarity,
                                float persistence) {
#if REVLINE_NOISE_SSE2
    // The ground's own kind: inlined, without a call through the pointer per octave.
    if (method == &NoiseGenerator::Perlin3D) return sumPerlin3D(point, frequency, octaves, lacunarity, persistence);
#endif
    return sumThrough(method, point, frequency, octaves, lacunarity, persistence);
}

void NoiseGenerator::SumPerlin3D4(const Vector3 (&points)[4], float frequency, int octaves, float lacunarity,
                                  float persistence, NoiseSample (&out)[4]) {
    // Sum's steps lane by lane, so each lane equals Sum(&Perlin3D, ...) for its point.
    NoiseSample sum[4];
    Perlin3D4(points, frequency, sum);
    float amplitude = 1.0f;
    float range = 1.0f;
    for (int o = 1; o < octaves; o++) {
        frequency *= lacunarity;
        amplitude *= persistence;
        range += amplitude;
        NoiseSample octave[4];
        Perlin3D4(points, frequency, octave);
        for (int lane = 0; lane < 4; lane++) sum[lane] = sum[lane] + octave[lane] * amplitude;
    }
    const float scale = range != 0.0f ? 1.0f / range : 1.0f;
    for (int lane = 0; lane < 4; lane++) {
        out[lane] = sum[lane] * scale;
        out[lane].value = engine::clamp(out[lane].value, -1.0f, 1.0f);
    }
}

} // namespace terrain
