#pragma once
// How a popup comes and goes. Every animation reports its end to the SceneManager exactly once
// (OnSceneAnimatedIn or OnSceneAnimatedOut with its popup); the base class reports at once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Kelvana {

class Popup;

class PopupAnimation : public engine::Behaviour {
 public:
  /// The popup that plays this animation; when not wired, the nearest one at or above it.
  engine::Ref<Popup> popup;

  void Awake() override;
  virtual void AnimateIn();
  virtual void AnimateOut();
};

/// Flies the target in from off screen and out again: fast at the start of the way in, slowing
/// into place, and the reverse on the way out. Runs on the smoothed frame time and is enabled only
/// while it moves.
class PopupFlyingAnimation : public PopupAnimation {
 public:
  /// The object that moves.
  engine::Ref<engine::Transform> target;
  /// Local position off screen: where the way in starts and the way out ends.
  engine::Vector2 from{0, 0};
  /// Local position on screen.
  engine::Vector2 to{0, 0};
  /// Seconds each way.
  float duration = 0.5f;

  void Awake() override;
  void AnimateIn() override;
  void AnimateOut() override;
  void Update() override;

  float Time() const { return _time; }

 private:
  void Place(float time);

  float _time = 0;        // 0 at `from`, `duration` at `to`
  float _direction = 0;   // +1 flying in, -1 flying out
  float _targetTime = 0;  // the clock value that ends the current flight
};

/// Scales the popup's own object up from nothing with an overshoot, and back down to nothing.
class PopupPoppingAnimation : public PopupAnimation {
 public:
  /// Seconds each way.
  float duration = 0.3f;

  void AnimateIn() override;
  void AnimateOut() override;
};

}  // namespace Kelvana
