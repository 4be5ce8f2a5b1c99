#pragma once
// Starting tweens: one static call per motion, on the current TweenManager (the run's). Each
// returns a handle for chaining settings and callbacks (engine/tween/Tween.h); the timing rules
// are written down in engine/tween/TweenManager.h.
//
// Defaults: ease OutQuad (sequences and delayed calls: Linear; shakes: Linear), one loop, scaled
// time (delayed calls: real time), removed when complete.
//
//   Tweens::LocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Landed(); });
//   Tweens::To([img] { return img->Color().a; }, [img](float a) { img->SetAlpha(a); }, 1.0f, 0.5f)
//       .SetTarget(img);
//   Tweens::ToField(img, &img->color.a, 1.0f, 0.5f);  // straight into a member of img
//   Tweens::LocalRotate(icon, {0, 0, 360}, 1, RotateMode::LocalAxisAdd)
//       .SetEase(Ease::Linear).SetLoops(-1);
//   Tweens::DelayedCall(1.0f, [] { ... });  // real time: runs while the game is paused

#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Transform;

class Tweens {
 public:
  // Moves: world position, local position, or one axis of either.
  static TweenHandle Move(Transform* t, const Vector3& end, float duration);
  static TweenHandle MoveX(Transform* t, float end, float duration);
  static TweenHandle MoveY(Transform* t, float end, float duration);
  static TweenHandle MoveZ(Transform* t, float end, float duration);
  static TweenHandle LocalMove(Transform* t, const Vector3& end, float duration);
  static TweenHandle LocalMoveX(Transform* t, float end, float duration);
  static TweenHandle LocalMoveY(Transform* t, float end, float duration);
  static TweenHandle LocalMoveZ(Transform* t, float end, float duration);

  // Local scale, whole or uniform, or one axis.
  static TweenHandle Scale(Transform* t, const Vector3& end, float duration);
  static TweenHandle Scale(Transform* t, float end, float duration);
  static TweenHandle ScaleX(Transform* t, float end, float duration);
  static TweenHandle ScaleY(Transform* t, float end, float duration);
  static TweenHandle ScaleZ(Transform* t, float end, float duration);

  /// World rotation to Euler angles `end` (degrees); with LocalAxisAdd `end` is added instead.
  static TweenHandle Rotate(Transform* t, const Vector3& end, float duration, RotateMode mode = RotateMode::Fast);
  /// Local rotation, likewise.
  static TweenHandle LocalRotate(Transform* t, const Vector3& end, float duration,
                                 RotateMode mode = RotateMode::Fast);

  // Punches: out to `punch` (an offset) and back, swinging `vibrato` times a second; `elasticity`
  // (0..1) is how far each swing goes to the other side. Local position, scale, local Euler angles.
  static TweenHandle PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                   float elasticity = 1);
  static TweenHandle PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                float elasticity = 1);
  static TweenHandle PunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                   float elasticity = 1);

  // Shakes: random offsets of up to `strength`, `vibrato` a second, each turned up to `randomness`
  // degrees from the opposite of the last; `fadeOut` shrinks them and lengthens the later ones.
  // Local position, scale, local Euler angles. Random numbers come from engine::Random.
  static TweenHandle ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                                   float randomness = 90, bool snapping = false, bool fadeOut = true);
  static TweenHandle ShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
  static TweenHandle ShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                                   float randomness = 90, bool fadeOut = true);

  // Field tweens: the value is written straight into `field`, which must live as long as `owner`
  // (a member of it, say). The tween ends with the owner and Kill(owner) finds it; the start value
  // is read from the field at the first update. The fastest kind of value tween.
  static TweenHandle ToField(const Object* owner, float* field, float end, float duration) {
    return TweenManager::Current().CreateField(owner, ValueForm::Float, field, Vector4(end, 0, 0, 0), duration);
  }
  /// Rounded to the nearest integer at every update (halves to even).
  static TweenHandle ToField(const Object* owner, int* field, int end, float duration) {
    return TweenManager::Current().CreateField(owner, ValueForm::Int, field,
                                               Vector4(static_cast<float>(end), 0, 0, 0), duration);
  }
  static TweenHandle ToField(const Object* owner, Vector2* field, const Vector2& end, float duration) {
    return TweenManager::Current().CreateField(owner, ValueForm::Vector2, field, Vector4(end, 0, 0), duration);
  }
  static TweenHandle ToField(const Object* owner, Vector3* field, const Vector3& end, float duration) {
    return TweenManager::Current().CreateField(owner, ValueForm::Vector3, field, Vector4(end, 0), duration);
  }
  /// Four components, e.g. a colour (r, g, b, a).
  static TweenHandle ToField(const Object* owner, Vector4* field, const Vector4& end, float duration) {
    return TweenManager::Current().CreateField(owner, ValueForm::Vector4, field, end, duration);
  }

  // Value tweens: `getter` gives the start value at the first update, `setter` takes every value.
  // Give the owner with SetTarget so the tween ends with it and Kill(owner) finds it.
  /// A getter of whole numbers makes a tween of whole numbers: each value is rounded to the
  /// nearest integer (halves to even) before the setter sees it.
  template <class G, class S>
  static TweenHandle To(G getter, S setter, float end, float duration) {
    if constexpr (std::is_integral_v<std::invoke_result_t<G&>>) {
      return TweenManager::Current().CreateValue(
          [g = std::move(getter)]() mutable { return Vector4(static_cast<float>(g()), 0, 0, 0); },
          [s = std::move(setter)](const Vector4& v) mutable { s(static_cast<int>(std::lrint(v.x))); },
          Vector4(end, 0, 0, 0), duration, 1);
    } else {
      return TweenManager::Current().CreateValue(
          [g = std::move(getter)]() mutable { return Vector4(static_cast<float>(g()), 0, 0, 0); },
          [s = std::move(setter)](const Vector4& v) mutable { s(v.x); }, Vector4(end, 0, 0, 0), duration, 1);
    }
  }
  template <class G, class S>
  static TweenHandle To(G getter, S setter, const Vector2& end, float duration) {
    return TweenManager::Current().CreateValue(
        [g = std::move(getter)]() mutable { return Vector4(Vector2(g()), 0, 0); },
        [s = std::move(setter)](const Vector4& v) mutable { s(Vector2(v)); }, Vector4(end, 0, 0), duration, 2);
  }
  template <class G, class S>
  static TweenHandle To(G getter, S setter, const Vector3& end, float duration) {
    return TweenManager::Current().CreateValue(
        [g = std::move(getter)]() mutable { return Vector4(Vector3(g()), 0); },
        [s = std::move(setter)](const Vector4& v) mutable { s(Vector3(v)); }, Vector4(end, 0), duration, 3);
  }
  /// Four components, e.g. a colour (r, g, b, a).
  template <class G, class S>
  static TweenHandle To(G getter, S setter, const Vector4& end, float duration) {
    return TweenManager::Current().CreateValue([g = std::move(getter)]() mutable { return Vector4(g()); },
                                               [s = std::move(setter)](const Vector4& v) mutable { s(v); }, end,
                                               duration);
  }
  /// A number running from `from` to `to`, handed to `setter` at every update.
  template <class S>
  static TweenHandle Value(float from, float to, float duration, S setter) {
    return TweenManager::Current().CreateValue([from] { return Vector4(from, 0, 0, 0); },
                                               [s = std::move(setter)](const Vector4& v) mutable { s(v.x); },
                                               Vector4(to, 0, 0, 0), duration, 1);
  }

  /// An empty sequence to fill with Append, Join, Insert, intervals and callbacks.
  static SequenceHandle Sequence();
  /// Calls `callback` after `delay` seconds, of real time unless `ignoreTimeScale` is false.
  static TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

  // Stopping; `complete` first jumps each to its end so its completion callback runs.
  /// Tweens of `target`, and sequences and delayed calls given it as their target.
  static int Kill(const Object* target, bool complete = false);
  static int KillById(int id, bool complete = false);
  /// Every tween and delayed call but those whose id is in `spareIds`.
  static int KillAll(bool complete = false, std::initializer_list<int> spareIds = {});
  static bool IsTweening(const Object* target);
};

}  // namespace engine
