#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace gobble::math {

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Identity();
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

// glm::angleAxis for a unit axis, without the sine and cosine of a zero angle: sin(±0) is ±0
// and cos(±0) is 1, so the result is the same to the bit. A turn about one axis (an idle spin)
// then costs one sine and cosine instead of three.
static Quat AxisTurn(float radians, Vec3 axis) {
    const float half = radians * 0.5f;
    if (half == 0) return Quat(1.0f, axis * half);
    return Quat(std::cos(half), axis * std::sin(half));
}

Quat Euler(Vec3 d) {
    Quat qx = AxisTurn(d.x * kDegToRad, Vec3(1, 0, 0));
    Quat qy = AxisTurn(d.y * kDegToRad, Vec3(0, 1, 0));
    Quat qz = AxisTurn(d.z * kDegToRad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// fmod keeps the sign, so -90 becomes 270 by the first correction. A tiny negative such as -1e-6
// rounds to exactly 360 when 360 is added, and the last test turns that into 0.
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 ToEuler(Quat q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];  // row 1, col 2
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-12f) return Identity();
    Vec3 f = forward / len;
    // The operand order gives +x for up = +y and forward = +z; swapped, the matrix would be a
    // reflection and not a rotation.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right axis perpendicular to forward.
        r = glm::cross(Vec3(1, 0, 0), f);
        if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float sq = glm::dot(d, d);
    // The sign is tested separately because squaring hides it: a negative maxDistance moves away
    // from the target.
    if (sq == 0 || (maxDistance >= 0 && sq <= maxDistance * maxDistance)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistance;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

bool Equal(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace gobble::math
