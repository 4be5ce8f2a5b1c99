/*
 * Converts between Euler angles, axes, directions and quaternions, and interpolates and compares
 * plain numbers and angles. Euler and EulerAngles are inverses that must keep the same rotation
 * order.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quaternion Euler(const Vector3& d) {
  const Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Vector3(0, 0, 1));
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 359.9999f) a = 0;  // keep round trips of 0 from reading as 360
  return a;
}

Vector3 EulerAngles(const Quaternion& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz
  const float m23 = m[2][1];
  float x, y, z;
  x = std::asin(-std::clamp(m23, -1.0f, 1.0f));
  // Here m23 is -sin x. Near x = ±90 degrees cos x vanishes and y and z turn about one axis, so
  // the whole turn goes to y and z becomes 0.
  if (std::abs(m23) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::dot(forward, forward) < 1e-12f) return Identity();
  const Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // An up parallel to forward gives no right vector, so another axis stands in: for forward (0, 1,
  // 0) it is x.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// From 350 to 10 the raw -340 becomes 20; from 0 to -180 the result is 180, as the lower bound is
// excluded.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace engine::math
