/*
 * Builds each motion as one tween of the tween library, shaped by an ease, a loop mode or an id.
 * The transform presets work from the state they find: stopping the earlier tween leaves the
 * object part-way, and the new motion takes over from that scale or position. Slomo touches no
 * transform. It changes the global time and physics settings at once and relies on its delayed
 * call to put them back.
 */
#include "game/services/SimpleTween.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;

namespace {
constexpr float kShakeRandomness = 90;
constexpr bool kShakeSnapping = false;
constexpr bool kShakeFadeOut = true;
}  // namespace

engine::TweenHandle SimpleTween::Idle(engine::Transform* t, float duration, float strength) {
  Tweens::Kill(t);
  // One swing per second over the whole loop, so the wander is slow; each loop ends where it
  // started, so restarting it never jumps.
  return Tweens::ShakePosition(t, duration, strength, 1, kShakeRandomness, kShakeSnapping, kShakeFadeOut)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}

engine::TweenHandle SimpleTween::Shake(engine::Transform* t, float duration, float strength) {
  Tweens::Kill(t);
  return Tweens::ShakePosition(t, duration, strength, 10, kShakeRandomness, kShakeSnapping, kShakeFadeOut);
}

engine::TweenHandle SimpleTween::Shake(engine::Camera* camera) {
  if (!camera) return {};
  return Shake(camera->transform(), 0.5f, 0.1f);
}

// Sets no starting scale. A caller that wants growth from nothing sets scale 0 first, as TweenDemo
// does.
engine::TweenHandle SimpleTween::PopIn(engine::Transform* t, float duration) {
  Tweens::Kill(t);
  return Tweens::Scale(t, 1.0f, duration).SetEase(Ease::OutBack);
}

engine::TweenHandle SimpleTween::PopOut(engine::Transform* t, float duration) {
  Tweens::Kill(t);
  return Tweens::Scale(t, 0.0f, duration).SetEase(Ease::InBack);
}

// The end is fixed at the call: from scale 1 with factor 1.2 the pulse runs between 1 and 1.2, but
// a call made at 1.1 runs between 1.1 and 1.32.
engine::TweenHandle SimpleTween::HeartBeat(engine::Transform* t, float scale, float duration) {
  Tweens::Kill(t);
  // Without a transform the library refuses the tween and says so; the end value is then moot.
  const engine::Vector3 end = t ? t->LocalScale() * scale : engine::Vector3(0);
  return Tweens::Scale(t, end, duration).SetLoops(-1, LoopType::Yoyo);
}

engine::TweenHandle SimpleTween::UpDown(engine::Transform* t, float range, float duration) {
  Tweens::Kill(t);
  // LocalMoveY gets an absolute height, not an offset: y 2 with range 0.3 gives 2.3.
  const float end = t ? t->LocalPosition().y + range : 0;
  return Tweens::LocalMoveY(t, end, duration).SetLoops(-1, LoopType::Yoyo);
}

engine::TweenHandle SimpleTween::Slomo(float timeScale, float duration) {
  const float fixedStep = engine::Time::FixedDeltaTime();
  engine::Time::SetTimeScale(timeScale);
  engine::PhysicsSettings::SetAutoSimulation(false);
  // The step is captured by value because the callback runs long after this call has returned.
  return Tweens::DelayedCall(duration,
                             [fixedStep] {
                               engine::Time::SetTimeScale(1);
                               engine::Time::SetFixedDeltaTime(fixedStep);
                               engine::PhysicsSettings::SetAutoSimulation(true);
                             })
      .SetId(kShellTweenId);
}

}  // namespace Kelvana
