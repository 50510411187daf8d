#pragma once
// Vector and rotation helpers in the conventions the game is authored in: left-handed, +y up,
// +z forward, +x right; Euler angles in degrees applied Z, then X, then Y. Quaternion
// components follow the ordinary formulas, so AngleAxis(90, up) turns +z into +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gobble {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, Vec3 axis);
// Z, then X, then Y: q = Qy * Qx * Qz.
Quat Euler(Vec3 degrees);
// Euler angles (degrees, each in [0, 360)) that Euler() turns back into q.
Vec3 ToEuler(Quat q);
// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Spherical interpolation by t clamped to [0, 1], along the shorter arc.
Quat Slerp(Quat a, Quat b, float t);
// Moves `current` toward `target` by at most `maxDistance`.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
Vec3 Lerp(Vec3 a, Vec3 b, float t);     // t clamped to [0, 1]
// Vector equality as the game uses it: squared distance below 1e-10.
bool Equal(Vec3 a, Vec3 b);

}  // namespace math
}  // namespace gobble
