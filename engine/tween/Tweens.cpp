/*
 * Builds each tween and hands it to the current TweenManager, keeping nothing here. Moves, scales
 * and rotations go through Transformed as one target plus an axis. Punches and shakes go through
 * Punch and Shake, which turn a duration and a rate into a list of offsets with end times and pass
 * it on as a path. Both lists finish on a zero offset at exactly the full duration, so the motion
 * ends where it began.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Looked up afresh on every call, so a tween goes to the manager that is current at that moment.
TweenManager& M() { return TweenManager::Current(); }

// An axis of -1 stands for the whole vector; 0, 1 or 2 picks x, y or z, and the single target
// value then travels in end.x whatever the axis.
TweenHandle Transformed(Transform* t, TweenProperty property, const Vector3& end, float duration, int axis = -1,
                        RotateMode mode = RotateMode::Fast) {
  return M().CreateTransformTween(t, property, end, duration, axis, mode);
}

// Keeps the direction of v and only ever shortens it: a vector already within length comes back
// unchanged. The m > 0 test keeps a zero vector out of the division.
Vector3 ClampMagnitude(const Vector3& v, float length) {
  const float m = glm::length(v);
  return m > length && m > 0 ? v * (length / m) : v;
}

// Vibrato is a rate per second, so 10 over 0.55 s gives 5.5, cut to 5. The floor of 2 leaves room
// for one segment out and one back, however short the tween.
int SegmentCount(int vibrato, float duration) {
  return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Segment i of n lasts 2·duration·(i+1)/(n(n+1)), so the swings slow down as they fade.
void GrowingEnds(std::vector<TweenPathPoint>& points, float duration) {
  const float n = static_cast<float>(points.size());
  float end = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // The weights 1 to n add up to n(n+1)/2, so the lengths add up to duration. With 4 points over
    // 1 s they are 0.1, 0.2, 0.3 and 0.4, giving ends of 0.1, 0.3, 0.6 and 1.
    end += 2.0f * duration * static_cast<float>(i + 1) / (n * (n + 1.0f));
    points[i].end = end;
  }
  // Replaces the summed value, which float rounding can leave just off duration. Needs at least
  // one point, which SegmentCount ensures.
  points.back().end = duration;
}

// Swings to alternate sides of the start with a falling limit. A punch of length 10 in 5 segments
// at elasticity 1 goes to 10, -8, 6, -4 and 0; at elasticity 0.5 the far side halves, giving 10,
// -4, 6, -2 and 0. At elasticity 0 it never crosses over.
TweenHandle Punch(Transform* t, TweenProperty property, const Vector3& punch, float duration, int vibrato,
                  float elasticity) {
  const int n = SegmentCount(vibrato, duration);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  const float strength = glm::length(punch);
  std::vector<TweenPathPoint>& points = M().PathScratch(n);
  for (int i = 0; i < n; ++i) {
    const float s = strength * static_cast<float>(n - i) / static_cast<float>(n);
    Vector3 offset(0);
    // Tested first because the last index may be odd or even and would otherwise get a swing,
    // leaving the transform displaced.
    if (i == n - 1)
      offset = Vector3(0);
    else if (i == 0)
      offset = punch;
    else if (i % 2 == 1)
      offset = -ClampMagnitude(punch, s * elasticity);
    else
      offset = ClampMagnitude(punch, s);
    points[static_cast<size_t>(i)].offset = offset;
  }
  GrowingEnds(points, duration);
  return M().CreatePathTween(t, property, points.data(), n, duration, Ease::OutQuad);
}

// Picks a random first direction, then throws each offset roughly opposite the one before. The
// last point keeps its zero offset, so only n - 1 of them are random.
TweenHandle Shake(Transform* t, TweenProperty property, float duration, float strength, int vibrato,
                  float randomness, bool snapping, bool fadeOut) {
  const int n = SegmentCount(vibrato, duration);
  std::vector<TweenPathPoint>& points = M().PathScratch(n);
  const float decrement = fadeOut ? strength / static_cast<float>(n) : 0.0f;
  float magnitude = strength;
  float angle = Random::Range(0.0f, 360.0f);
  for (int i = 0; i < n; ++i) {
    Vector3 offset(0);
    if (i < n - 1) {
      // Half a turn plus some jitter: with randomness 0, an angle of 30 becomes -150 and the shake
      // stays on one line.
      if (i > 0) angle = angle - 180.0f + Random::Range(-randomness, randomness);
      const float a = angle * math::Deg2Rad;
      // The offset starts flat in the xy plane; turning it about y gives it some z without
      // changing its length.
      const Quaternion turn = math::AngleAxis(Random::Range(-randomness, randomness), Vector3(0, 1, 0));
      offset = turn * Vector3(magnitude * std::cos(a), magnitude * std::sin(a), 0);
      // Rounds each component to a whole number, so components under half a unit vanish, as the
      // late ones of a fading shake may.
      if (snapping) offset = glm::round(offset);
      // With strength 1 and 5 segments the offsets measure 1, 0.8, 0.6 and 0.4 before any
      // snapping.
      magnitude -= decrement;
    }
    points[static_cast<size_t>(i)].offset = offset;
  }
  if (fadeOut) {
    GrowingEnds(points, duration);
  } else {
    // Without fading, the segments are equally long: 4 over 1 s end at 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < n; ++i)
      points[static_cast<size_t>(i)].end = duration * static_cast<float>(i + 1) / static_cast<float>(n);
    points.back().end = duration;
  }
  return M().CreatePathTween(t, property, points.data(), n, duration, Ease::Linear);
}

}  // namespace

TweenHandle Tweens::Move(Transform* t, const Vector3& end, float duration) {
  return Transformed(t, TweenProperty::Position, end, duration);
}
TweenHandle Tweens::MoveX(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::Position, Vector3(end, 0, 0), duration, 0);
}
TweenHandle Tweens::MoveY(Transform* t, float end, float duration) {
  // The zeros are filler, not targets for the other axes; axis 1 says that end is meant for y.
  return Transformed(t, TweenProperty::Position, Vector3(end, 0, 0), duration, 1);
}
TweenHandle Tweens::MoveZ(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::Position, Vector3(end, 0, 0), duration, 2);
}
TweenHandle Tweens::LocalMove(Transform* t, const Vector3& end, float duration) {
  return Transformed(t, TweenProperty::LocalPosition, end, duration);
}
TweenHandle Tweens::LocalMoveX(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::LocalPosition, Vector3(end, 0, 0), duration, 0);
}
TweenHandle Tweens::LocalMoveY(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::LocalPosition, Vector3(end, 0, 0), duration, 1);
}
TweenHandle Tweens::LocalMoveZ(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::LocalPosition, Vector3(end, 0, 0), duration, 2);
}

TweenHandle Tweens::Scale(Transform* t, const Vector3& end, float duration) {
  return Transformed(t, TweenProperty::LocalScale, end, duration);
}
TweenHandle Tweens::Scale(Transform* t, float end, float duration) {
  // Fills all three components, so no axis is passed.
  return Transformed(t, TweenProperty::LocalScale, Vector3(end), duration);
}
TweenHandle Tweens::ScaleX(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::LocalScale, Vector3(end, 0, 0), duration, 0);
}
TweenHandle Tweens::ScaleY(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::LocalScale, Vector3(end, 0, 0), duration, 1);
}
TweenHandle Tweens::ScaleZ(Transform* t, float end, float duration) {
  return Transformed(t, TweenProperty::LocalScale, Vector3(end, 0, 0), duration, 2);
}

TweenHandle Tweens::Rotate(Transform* t, const Vector3& end, float duration, RotateMode mode) {
  // The -1 is written out only because mode comes after axis in the parameter list.
  return Transformed(t, TweenProperty::Rotation, end, duration, -1, mode);
}
TweenHandle Tweens::LocalRotate(Transform* t, const Vector3& end, float duration, RotateMode mode) {
  return Transformed(t, TweenProperty::LocalRotation, end, duration, -1, mode);
}

TweenHandle Tweens::PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, TweenProperty::LocalPosition, punch, duration, vibrato, elasticity);
}
TweenHandle Tweens::PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, TweenProperty::LocalScale, punch, duration, vibrato, elasticity);
}
TweenHandle Tweens::PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Punch(t, TweenProperty::LocalRotation, punch, duration, vibrato, elasticity);
}

TweenHandle Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                                  bool snapping, bool fadeOut) {
  return Shake(t, TweenProperty::LocalPosition, duration, strength, vibrato, randomness, snapping, fadeOut);
}
TweenHandle Tweens::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
  // Snapping is fixed to false: in whole steps, scale offsets under half a unit would disappear.
  return Shake(t, TweenProperty::LocalScale, duration, strength, vibrato, randomness, false, fadeOut);
}
TweenHandle Tweens::ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                                  bool fadeOut) {
  return Shake(t, TweenProperty::LocalRotation, duration, strength, vibrato, randomness, false, fadeOut);
}

SequenceHandle Tweens::Sequence() { return M().CreateSequence(); }

TweenHandle Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  return M().CreateDelayedCall(delay, std::move(callback), ignoreTimeScale);
}

int Tweens::Kill(const Object* target, bool complete) { return M().Kill(target, complete); }
int Tweens::KillById(int id, bool complete) { return M().KillById(id, complete); }
int Tweens::KillAll(bool complete, std::initializer_list<int> spareIds) { return M().KillAll(complete, spareIds); }
bool Tweens::IsTweening(const Object* target) { return M().IsTweening(target); }

}  // namespace engine
