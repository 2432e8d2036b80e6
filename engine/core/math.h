// engine/core/math.h — gameplay math: plain value types passed by value.
//
// Conventions every component relies on:
//   axes are left-handed, +x right, +y up, +z forward; units are metres, seconds, degrees.
//   Quaternion::fromEuler(x, y, z) rotates about z first, then x, then y (q = qy * qx * qz).
//   q1 * q2 applies q2 first; q * v rotates v.
// Radians appear only inside the functions of this file and at library boundaries.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

// ---- Scalars ----

constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// 0..1 position of v between a and b, clamped; 0 when a == b.
float inverseLerp(float a, float b, float v);
// v wrapped into [0, length); 0 when length <= 0.
float repeat(float v, float length);
// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float deltaAngle(float current, float target);
float moveTowards(float current, float target, float maxDelta);
// As moveTowards, along the shorter way round the circle.
float moveTowardsAngle(float current, float target, float maxDelta);
// Nearest integer; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int roundHalfEven(float v);
float smoothStep(float from, float to, float t);
bool approximately(float a, float b);
float sign(float v); // 1 for v >= 0, else -1

// ---- Vectors ----

struct Vector2 {
    float x = 0, y = 0;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float length(Vector2 v);
Vector2 normalized(Vector2 v); // zero vector in, zero vector out

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product.
constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float length(Vector3 v);
constexpr float sqrLength(Vector3 v) { return dot(v, v); }
float distance(Vector3 a, Vector3 b);
Vector3 normalized(Vector3 v); // zero vector in, zero vector out
Vector3 lerp(Vector3 a, Vector3 b, float t); // t clamped to 0..1
Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t);
// Interpolates direction by angle and length linearly; t clamped to 0..1.
Vector3 slerp(Vector3 a, Vector3 b, float t);
// Turns `current` towards `target` by at most maxDegrees and changes its length by at most
// maxLengthDelta; from or to a zero vector it moves as moveTowards(current, target, maxLengthDelta).
Vector3 rotateTowards(Vector3 current, Vector3 target, float maxDegrees, float maxLengthDelta);
Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
// Unsigned angle between two directions in degrees, 0 when either is zero.
float angle(Vector3 a, Vector3 b);
Vector3 project(Vector3 v, Vector3 onNormal);
Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// ---- Colour ----

// Four floats, each 0..1 as sliders deliver them; a colour from three channels has alpha 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
};
constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
constexpr Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
constexpr bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
Color lerp(Color a, Color b, float t); // t clamped to 0..1

// ---- Rotation ----

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees; z first, then x, then y.
    static Quaternion fromEuler(float x, float y, float z);
    static Quaternion fromEuler(Vector3 euler) { return fromEuler(euler.x, euler.y, euler.z); }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Rotation whose +z looks along `forward` and whose +y leans to `up`; identity for a zero forward.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);

    // Each angle in [0, 360).
    Vector3 toEuler() const;
};

Quaternion operator*(Quaternion a, Quaternion b); // applies b first
Vector3 operator*(Quaternion q, Vector3 v);
constexpr bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
Quaternion inverse(Quaternion q);
Quaternion normalized(Quaternion q);
// Degrees between two rotations.
float angle(Quaternion a, Quaternion b);
Quaternion nlerp(Quaternion a, Quaternion b, float t); // t clamped to 0..1
Quaternion slerp(Quaternion a, Quaternion b, float t); // t clamped to 0..1
Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

} // namespace engine
