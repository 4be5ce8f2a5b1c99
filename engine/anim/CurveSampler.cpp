/*
 * Evaluates sorted vector and rotation keys at a given time. The SampleKeys overloads share one
 * template that holds the end values, finds the segment through the caller's cursor and hands a
 * fraction to a blend. Rotations split the slerp in two: MakeSlerpSpan does what depends on the
 * keys alone, Slerp what depends on the fraction.
 */
#include "engine/anim/CurveSampler.h"

#include <cmath>

namespace engine {
namespace {

template <class V>
float Fraction(const Keyframe<V>& a, const Keyframe<V>& b, float seconds) {
  const float span = b.time - a.time;
  // Keys at 1 s and 3 s sampled at 1.5 s give 0.25; two keys at the same time leave nothing to
  // divide by, so the later one wins.
  return span > 0 ? (seconds - a.time) / span : 1.0f;
}

}  // namespace

// The steps and their order follow glm::slerp exactly, so that the results match it bit for bit.
SlerpSpan MakeSlerpSpan(const Quaternion& from, const Quaternion& to) {
  SlerpSpan s;
  s.to = to;
  float cosTheta = glm::dot(from, to);
  // q and -q are the same rotation, so flipping the second key turns an arc of more than a quarter
  // turn in 4D into the shorter one.
  if (cosTheta < 0.0f) {
    s.to = -to;
    cosTheta = -cosTheta;
  }
  s.linear = cosTheta > 1.0f - glm::epsilon<float>();
  if (!s.linear) {
    s.angle = std::acos(cosTheta);
    s.sinAngle = std::sin(s.angle);
  }
  return s;
}

std::vector<SlerpSpan> MakeSlerpSpans(const std::vector<Keyframe<Quaternion>>& keys) {
  std::vector<SlerpSpan> spans;
  // Written as i + 1 < size because size() - 1 would wrap round for an empty list.
  for (size_t i = 0; i + 1 < keys.size(); ++i) spans.push_back(MakeSlerpSpan(keys[i].value, keys[i + 1].value));
  return spans;
}

Quaternion Slerp(const Quaternion& from, const SlerpSpan& span, float a) {
  const Quaternion& z = span.to;
  if (span.linear)
    return Quaternion(glm::mix(from.w, z.w, a), glm::mix(from.x, z.x, a), glm::mix(from.y, z.y, a),
                      glm::mix(from.z, z.z, a));
  return (std::sin((1.0f - a) * span.angle) * from + std::sin(a * span.angle) * z) / span.sinAngle;
}

namespace {

/// The value of sorted `keys` at `seconds`: held before the first key and after the last, else
/// blend(i, f) between keys i and i + 1 at fraction f.
template <class V, class Blend>
V Sampled(const std::vector<Keyframe<V>>& keys, float seconds, uint32_t& cursor, const V& none, Blend blend) {
  if (keys.empty()) return none;
  // These early returns leave the cursor alone and establish what FindSegment needs: a time
  // strictly between the first and last key.
  if (keys.size() == 1 || seconds <= keys.front().time) return keys.front().value;
  if (seconds >= keys.back().time) return keys.back().value;
  const size_t i = FindSegment(keys, seconds, cursor);
  return blend(i, Fraction(keys[i], keys[i + 1], seconds));
}

}  // namespace

Vector3 SampleKeys(const std::vector<Keyframe<Vector3>>& keys, float seconds, uint32_t& cursor) {
  return Sampled(keys, seconds, cursor, Vector3(0),
                 [&keys](size_t i, float f) { return glm::mix(keys[i].value, keys[i + 1].value, f); });
}

Quaternion SampleKeys(const std::vector<Keyframe<Quaternion>>& keys, const std::vector<SlerpSpan>& spans,
                      float seconds, uint32_t& cursor) {
  // spans must come from these same keys, since spans[i] is read for the segment from key i to key
  // i + 1.
  return Sampled(keys, seconds, cursor, math::Identity(),
                 [&keys, &spans](size_t i, float f) { return Slerp(keys[i].value, spans[i], f); });
}

Quaternion SampleKeys(const std::vector<Keyframe<Quaternion>>& keys, float seconds, uint32_t& cursor) {
  return Sampled(keys, seconds, cursor, math::Identity(), [&keys](size_t i, float f) {
    return Slerp(keys[i].value, MakeSlerpSpan(keys[i].value, keys[i + 1].value), f);
  });
}

}  // namespace engine
