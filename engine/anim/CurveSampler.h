#pragma once
// Sampling the curves of a compiled clip frame after frame, as the animator does. Clips play
// forward, so a lookup starts from the key segment the previous one ended in (a cursor the
// caller keeps) instead of searching from the first key; and each rotation segment keeps the
// half of its slerp that depends only on its two keys (the arc's angle and its sine), so a frame
// pays for two sines instead of an arc cosine and three sines. The values are exactly those of
// AnimationClip::Sample, bit for bit: runs are compared by hashes of their state.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Math.h"

namespace engine {

/// The key-only half of a slerp from one rotation key to the next.
struct SlerpSpan {
  Quaternion to{1, 0, 0, 0};  // the second key, negated when that is the shorter way round
  float angle = 0;            // of the arc
  float sinAngle = 1;
  bool linear = false;  // the keys are so close that the blend is linear (no division by ~0)
};

/// The span from `from` to `to`, as glm::slerp would work it out.
SlerpSpan MakeSlerpSpan(const Quaternion& from, const Quaternion& to);
/// One span per segment of sorted rotation keys (empty for fewer than two keys).
std::vector<SlerpSpan> MakeSlerpSpans(const std::vector<Keyframe<Quaternion>>& keys);
/// glm::slerp(from, to, a) with the span's key-only work already done.
Quaternion Slerp(const Quaternion& from, const SlerpSpan& span, float a);

/// Index i of the segment [keys[i], keys[i+1]) holding `seconds`: the last key at or before it.
/// Needs sorted keys with keys.front().time < seconds < keys.back().time. `cursor` is the segment
/// of the previous lookup: it is tried first, then the keys after it; a step back (a loop
/// starting over) or a cursor out of range (kNoCursor) searches. Any cursor value is safe.
inline constexpr uint32_t kNoCursor = UINT32_MAX;

template <class V>
size_t FindSegment(const std::vector<Keyframe<V>>& keys, float seconds, uint32_t& cursor) {
  size_t i = cursor;
  if (i + 1 < keys.size() && keys[i].time <= seconds && seconds < keys[i + 1].time) return i;  // most frames
  if (i + 1 >= keys.size() || seconds < keys[i].time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), seconds,
                               [](float t, const Keyframe<V>& k) { return t < k.time; });
    i = static_cast<size_t>(it - keys.begin()) - 1;
  } else {
    while (keys[i + 1].time <= seconds) ++i;  // stops in time: the last key lies after `seconds`
  }
  cursor = static_cast<uint32_t>(i);
  return i;
}

/// AnimationClip::Sample with a cursor.
Vector3 SampleKeys(const std::vector<Keyframe<Vector3>>& keys, float seconds, uint32_t& cursor);
/// AnimationClip::Sample with a cursor, working each segment's span out as it goes.
Quaternion SampleKeys(const std::vector<Keyframe<Quaternion>>& keys, float seconds, uint32_t& cursor);
/// The same with the spans worked out beforehand: `spans` are MakeSlerpSpans(keys).
Quaternion SampleKeys(const std::vector<Keyframe<Quaternion>>& keys, const std::vector<SlerpSpan>& spans,
                      float seconds, uint32_t& cursor);

// The same, for the animator's loop over every bone of every animator each frame: most frames
// fall strictly inside the segment the cursor names, and that case is worked out in place
// (the same operations, so the same bits); a key met exactly, the ends and a search take the
// full path.
template <class V>
bool InsideCursorSegment(const std::vector<Keyframe<V>>& keys, float seconds, uint32_t cursor) {
  const size_t i = cursor;
  return i + 1 < keys.size() && keys[i].time < seconds && seconds < keys[i + 1].time;
}
template <class V>
float CursorFraction(const std::vector<Keyframe<V>>& keys, float seconds, uint32_t cursor) {
  const Keyframe<V>& a = keys[cursor];
  const float span = keys[cursor + 1].time - a.time;
  return span > 0 ? (seconds - a.time) / span : 1.0f;
}
inline Vector3 SampleKeysInline(const std::vector<Keyframe<Vector3>>& keys, float seconds, uint32_t& cursor) {
  if (!InsideCursorSegment(keys, seconds, cursor)) return SampleKeys(keys, seconds, cursor);
  return glm::mix(keys[cursor].value, keys[cursor + 1].value, CursorFraction(keys, seconds, cursor));
}
inline Quaternion SampleKeysInline(const std::vector<Keyframe<Quaternion>>& keys, const std::vector<SlerpSpan>& spans,
                                   float seconds, uint32_t& cursor) {
  if (!InsideCursorSegment(keys, seconds, cursor)) return SampleKeys(keys, spans, seconds, cursor);
  return Slerp(keys[cursor].value, spans[cursor], CursorFraction(keys, seconds, cursor));
}

}  // namespace engine
