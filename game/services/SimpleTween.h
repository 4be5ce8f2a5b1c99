#pragma once
// Ready-made motions for screens and props, one static call each. Every preset that takes a
// transform first stops the tweens running on it (without completing them), so presets replace
// one another cleanly; each returns the tween it started, for callers to add completion actions.
// A missing transform or camera starts nothing and returns an empty (inactive) handle; a missing
// transform is logged as a warning by the tween library.
//
//   SimpleTween::HeartBeat(buyButton->transform(), 1.1f, 0.5f);   // endless pulse
//   SimpleTween::PopOut(panel).OnComplete([panel] { ... });

#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Kelvana {

class SimpleTween {
 public:
  SimpleTween() = delete;

  /// A slow wander of the local position: one shake of `duration` seconds, again and again.
  static engine::TweenHandle Idle(engine::Transform* t, float duration = 10, float strength = 0.07f);
  /// A short shake of the local position that fades out.
  static engine::TweenHandle Shake(engine::Transform* t, float duration = 0.5f, float strength = 0.1f);
  /// The same short shake on the camera's object.
  static engine::TweenHandle Shake(engine::Camera* camera);
  /// Grows to scale 1 with an overshoot at the end.
  static engine::TweenHandle PopIn(engine::Transform* t, float duration = 0.4f);
  /// Shrinks to scale 0, pulling back a little first.
  static engine::TweenHandle PopOut(engine::Transform* t, float duration = 0.4f);
  /// Pulses endlessly between the current local scale and `scale` times it, `duration` each way.
  /// The base is the scale at the call, so calling it mid-pulse moves the base.
  static engine::TweenHandle HeartBeat(engine::Transform* t, float scale = 1.2f, float duration = 0.5f);
  /// Floats endlessly between the current local Y and `range` above it, `duration` each way.
  static engine::TweenHandle UpDown(engine::Transform* t, float range = 0.3f, float duration = 0.5f);
  /// Runs the game at `timeScale` with automatic physics off for `duration` seconds of real time,
  /// then back at speed 1 with the fixed step it had at the call and physics on. Returns the
  /// delayed call that ends it; it carries the shell's tween id, so a game-wide stop that spares
  /// the shell's tweens does not leave the game slowed down.
  static engine::TweenHandle Slomo(float timeScale, float duration);
};

}  // namespace Kelvana
