#pragma once
// Vector and rotation types of the engine. World axes: x right, y up, z forward; angles in degrees.
// Euler angles compose like the platform the game was written for: z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees (applied z, then x, then y).
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
Vector3 EulerAngles(const Quaternion& q);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
/// Rotation of `degrees` about `axis` (any length but zero).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Identity rotation.
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

float Clamp01(float v);
float Lerp(float a, float b, float t);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float from, float to);
/// Distance between two points.
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

}  // namespace math
}  // namespace engine
