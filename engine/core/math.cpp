// engine/core/math.cpp
//
// Rotations use the usual quaternion formulas; what makes the frame left-handed is only how the
// axes are read (+z forward, +y up, +x right), so a positive angle turns clockwise when looking
// along its axis: +90 about y takes forward to right, +90 about x takes forward to down.
// Euler decomposition works in double: near +-90 degrees of pitch single precision loses whole
// degrees of yaw.
#include "engine/core/math.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace engine {

// ---- Scalars ----

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return clamp01((v - a) / (b - a));
}

float repeat(float v, float length) {
    if (!(length > 0)) return 0;
    const float r = v - std::floor(v / length) * length;
    // floor() of a value a hair below a multiple can leave r == length after rounding.
    return r >= length || r < 0 ? 0.0f : r;
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

int roundHalfEven(float v) {
    // Written out rather than std::nearbyint, which follows whatever rounding mode is current.
    if (std::isnan(v)) return 0;
    const double f = std::floor(static_cast<double>(v));
    const double rest = static_cast<double>(v) - f;
    double r = f;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(f, 2.0) != 0)) r = f + 1;
    // A float beyond int's range would be undefined behaviour to convert.
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool approximately(float a, float b) {
    const float tiny = 8 * std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), tiny);
}

float sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

// ---- Vectors ----

float length(Vector2 v) {
    return std::sqrt(dot(v, v));
}

Vector2 normalized(Vector2 v) {
    const float len = length(v);
    return len > kEpsilon ? v / len : Vector2{};
}

float length(Vector3 v) {
    return std::sqrt(dot(v, v));
}

float distance(Vector3 a, Vector3 b) {
    return length(b - a);
}

Vector3 normalized(Vector3 v) {
    const float len = length(v);
    return len > kEpsilon ? v / len : Vector3{};
}

Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

namespace {

// Any unit vector at right angles to unit `v`.
Vector3 anyPerpendicular(Vector3 v) {
    Vector3 p = cross(v, Vector3::right());
    if (sqrLength(p) < 1e-6f) p = cross(v, Vector3::up());
    return normalized(p);
}

// Unit `from` turned by `radians` in the plane it shares with unit `to` (towards it when positive).
// Opposite directions share no plane; any perpendicular one serves.
Vector3 turnTowards(Vector3 from, Vector3 to, float radians) {
    Vector3 side = to - from * dot(from, to);
    if (sqrLength(side) < 1e-12f) side = anyPerpendicular(from);
    side = normalized(side);
    return from * std::cos(radians) + side * std::sin(radians);
}

float angleRadians(Vector3 a, Vector3 b) {
    // atan2 keeps small angles exact where acos of a dot product near 1 would not.
    return std::atan2(length(cross(a, b)), dot(a, b));
}

} // namespace

Vector3 slerp(Vector3 a, Vector3 b, float t) {
    t = clamp01(t);
    const float la = length(a);
    const float lb = length(b);
    if (la <= kEpsilon || lb <= kEpsilon) return lerpUnclamped(a, b, t);
    const Vector3 da = a / la;
    const Vector3 db = b / lb;
    return turnTowards(da, db, angleRadians(da, db) * t) * lerpUnclamped(la, lb, t);
}

Vector3 rotateTowards(Vector3 current, Vector3 target, float maxDegrees, float maxLengthDelta) {
    const float lc = length(current);
    const float lt = length(target);
    // A zero vector has no direction to turn from or to.
    if (lc <= kEpsilon || lt <= kEpsilon) return moveTowards(current, target, maxLengthDelta);
    const Vector3 dc = current / lc;
    const Vector3 dt = target / lt;
    const float full = angleRadians(dc, dt);
    // A negative limit turns away, but never past the opposite direction.
    const float step = clamp(maxDegrees * kDeg2Rad, full - kPi, full);
    return turnTowards(dc, dt, step) * moveTowards(lc, lt, maxLengthDelta);
}

Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 diff = target - current;
    const float dist = length(diff);
    if (dist <= maxDistanceDelta || dist == 0) return target;
    return current + diff * (maxDistanceDelta / dist);
}

float angle(Vector3 a, Vector3 b) {
    if (sqrLength(a) <= kEpsilon * kEpsilon || sqrLength(b) <= kEpsilon * kEpsilon) return 0;
    return angleRadians(a, b) * kRad2Deg;
}

Vector3 project(Vector3 v, Vector3 onNormal) {
    const float nn = dot(onNormal, onNormal);
    if (nn <= kEpsilon * kEpsilon) return {};
    return onNormal * (dot(v, onNormal) / nn);
}

Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - project(v, planeNormal);
}

// ---- Colour ----

Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

// ---- Rotation ----

Quaternion operator*(Quaternion a, Quaternion b) {
    return {
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    const Vector3 n = normalized(axis);
    if (n == Vector3{}) return identity();
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::fromEuler(float x, float y, float z) {
    // Built directly rather than as three products so the result is unit length to the last bit
    // we can get; equal to angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    const double hx = x * kDeg2Rad * 0.5, hy = y * kDeg2Rad * 0.5, hz = z * kDeg2Rad * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    return {
        static_cast<float>(cy * sx * cz + sy * cx * sz),
        static_cast<float>(sy * cx * cz - cy * sx * sz),
        static_cast<float>(cy * cx * sz - sy * sx * cz),
        static_cast<float>(cy * cx * cz + sy * sx * sz),
    };
}

namespace {

float wrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    float f = static_cast<float>(d);
    // A tiny negative angle wraps to 359.99999..., which rounds to 360 as a float; +0 also
    // turns a -0 into 0 so the console never prints "-0".
    if (f >= 360.0f) f = 0.0f;
    return f + 0.0f;
}

} // namespace

Vector3 Quaternion::toEuler() const {
    // R = Ry * Rx * Rz; in its terms:
    //   R12 = -sin x,  R02 = sin y cos x,  R22 = cos y cos x,  R10 = cos x sin z,  R11 = cos x cos z.
    double qx = x, qy = y, qz = z, qw = w;
    const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n == 0) return {};
    qx /= n, qy /= n, qz /= n, qw /= n;

    const double r12 = 2 * (qy * qz - qw * qx);
    const double sinX = std::clamp(-r12, -1.0, 1.0);
    double ex, ey, ez;
    if (std::fabs(sinX) < 0.9999995) {
        ex = std::asin(sinX);
        ey = std::atan2(2 * (qx * qz + qw * qy), 1 - 2 * (qx * qx + qy * qy));
        ez = std::atan2(2 * (qx * qy + qw * qz), 1 - 2 * (qx * qx + qz * qz));
    } else {
        // Pitch of +-90: yaw and roll turn about the same axis; all of it goes to yaw.
        //   x = +90: R00 = cos(y - z), R01 = sin(y - z);  x = -90: R00 = cos(y + z), R01 = -sin(y + z).
        const double r00 = 1 - 2 * (qy * qy + qz * qz);
        const double r01 = 2 * (qx * qy - qw * qz);
        ex = sinX > 0 ? kPi / 2 : -kPi / 2;
        ey = sinX > 0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
        ez = 0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {wrapDegrees(ex * toDeg), wrapDegrees(ey * toDeg), wrapDegrees(ez * toDeg)};
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = normalized(from);
    const Vector3 b = normalized(to);
    if (a == Vector3{} || b == Vector3{}) return identity();
    const float d = dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) {
        const Vector3 axis = anyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0};
    }
    // Half-way quaternion: (a x b, 1 + a.b) is the rotation by the angle between them, doubled in
    // length; normalising halves it.
    const Vector3 c = cross(a, b);
    return normalized(Quaternion{c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = normalized(forward);
    if (f == Vector3{}) return identity();
    Vector3 r = normalized(cross(up, f));
    // Up along forward (or zero) leaves no plane to lean in: take the shortest turn from +z.
    if (r == Vector3{}) return fromToRotation(Vector3::forward(), f);
    const Vector3 u = cross(f, r);

    // Columns r, u, f form the rotation matrix; the usual trace-based extraction.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return normalized(q);
}

Quaternion inverse(Quaternion q) {
    const float nn = dot(q, q);
    if (nn <= 0) return Quaternion::identity();
    return {-q.x / nn, -q.y / nn, -q.z / nn, q.w / nn};
}

Quaternion normalized(Quaternion q) {
    const float n = std::sqrt(dot(q, q));
    if (n <= kEpsilon) return Quaternion::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float angle(Quaternion a, Quaternion b) {
    const float d = std::min(std::fabs(dot(normalized(a), normalized(b))), 1.0f);
    return d > 1.0f - 1e-7f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

namespace {

// q and -q are one rotation; blend towards whichever of them is nearer so the turn is the short one.
Quaternion nearerSign(Quaternion a, Quaternion b) {
    return dot(a, b) < 0 ? Quaternion{-b.x, -b.y, -b.z, -b.w} : b;
}

} // namespace

Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    b = nearerSign(a, b);
    return normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    a = normalized(a);
    b = nearerSign(a, normalized(b));
    const float d = std::min(dot(a, b), 1.0f);
    // Nearly equal rotations: sin(theta) -> 0 would divide by almost nothing; the chord is the arc.
    if (d > 0.9995f) return nlerp(a, b, t);
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return normalized({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float full = angle(from, to);
    if (full == 0) return normalized(to);
    return slerp(from, to, maxDegrees / full);
}

} // namespace engine
