/*
 * Collects keys and events for a clip through chainable builders, then checks them and reads
 * values back. Builders append in call order, so a channel may stand unsorted until Check orders
 * it. Sample does no sorting of its own, so keys added out of order need Check first.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/CurveSampler.h"

namespace engine {
namespace {

template <class V>
void AddKey(std::vector<Keyframe<V>>& keys, float time, const V& value) {
  keys.push_back({time, value});
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) { return Finite(Vector3(q.x, q.y, q.z)) && std::isfinite(q.w); }

template <class V>
void SortAndCheck(std::vector<Keyframe<V>>& keys, const std::string& where) {
  // Checked before sorting, because a NaN time would break the ordering that stable_sort relies
  // on.
  for (const auto& k : keys)
    if (!std::isfinite(k.time) || k.time < 0 || !Finite(k.value))
      throw std::invalid_argument(where + ": a key with a negative or non-finite time or value");
  // Stable, so keys that share a time keep the order they were added in.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

}  // namespace

// Finds the curve by linear search, adding an empty one for a new path. The reference holds only
// until another new path grows the vector.
TransformCurve& AnimationClip::Curve(const std::string& path) {
  for (auto& c : curves)
    if (c.path == path) return c;
  curves.push_back({path, {}, {}, {}});
  return curves.back();
}

AnimationClip& AnimationClip::Position(const std::string& path, float time, const Vector3& value) {
  AddKey(Curve(path).position, time, value);
  return *this;
}
AnimationClip& AnimationClip::Rotation(const std::string& path, float time, const Quaternion& value) {
  AddKey(Curve(path).rotation, time, glm::normalize(value));
  return *this;
}
AnimationClip& AnimationClip::RotationEuler(const std::string& path, float time, const Vector3& degrees) {
  return Rotation(path, time, math::Euler(degrees));
}
AnimationClip& AnimationClip::Scale(const std::string& path, float time, const Vector3& value) {
  AddKey(Curve(path).scale, time, value);
  return *this;
}
AnimationClip& AnimationClip::Event(float time, std::string function, float floatParameter) {
  events.push_back({time, std::move(function), floatParameter, {}});
  return *this;
}

float AnimationClip::Duration() const {
  // A set length wins even over later keys: length 1 with a last key at 1.5 gives 1. With length 0
  // the same clip gives 1.5, and an empty one 0.
  if (length > 0) return length;
  float last = 0;
  // Keys may not be sorted yet.
  auto latest = [&last](const auto& keys) {
    for (const auto& k : keys) last = std::max(last, k.time);
  };
  for (const auto& c : curves) {
    latest(c.position);
    latest(c.rotation);
    latest(c.scale);
  }
  for (const auto& e : events) last = std::max(last, e.time);
  return last;
}

void AnimationClip::Check(const std::string& owner) {
  // NaN needs the isfinite test, as NaN < 0 is false.
  if (!std::isfinite(length) || length < 0) throw std::invalid_argument(owner + ": the clip length is negative");
  for (auto& c : curves) {
    const std::string where = owner + ", transform '" + c.path + "'";
    SortAndCheck(c.position, where);
    SortAndCheck(c.rotation, where);
    SortAndCheck(c.scale, where);
  }
  // Events are only checked, not sorted; they stay in the order they were added.
  for (const auto& e : events)
    if (!std::isfinite(e.time) || e.time < 0 || !std::isfinite(e.floatParameter))
      throw std::invalid_argument(owner + ": event '" + e.function + "' has a negative or non-finite time");
}

Vector3 AnimationClip::Sample(const std::vector<Keyframe<Vector3>>& keys, float seconds) {
  // A fresh cursor per call, so no search position carries over between samples.
  uint32_t cursor = kNoCursor;
  return SampleKeys(keys, seconds, cursor);
}

Quaternion AnimationClip::Sample(const std::vector<Keyframe<Quaternion>>& keys, float seconds) {
  uint32_t cursor = kNoCursor;
  return SampleKeys(keys, seconds, cursor);
}

}  // namespace engine
