/*
 * Gives popups three ways to enter and leave, each ending in a report to SceneManager, which keeps
 * its current action open until then. The base reports within the call, the flying version runs a
 * clock in Update, and the popping version reports when its scale tween completes.
 */
#include "game/shell/PopupAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/shell/SceneBase.h"
#include "game/shell/SceneManager.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

// ---------------------------------------------------------------------------------------------
// Base: no animation.

void PopupAnimation::Awake() {
  if (!popup) popup = gameObject()->GetComponentInParent<Popup>();
}

void PopupAnimation::AnimateIn() { SceneManager::OnSceneAnimatedIn(popup.Get()); }

void PopupAnimation::AnimateOut() { SceneManager::OnSceneAnimatedOut(popup.Get()); }

// ---------------------------------------------------------------------------------------------
// Flying.

void PopupFlyingAnimation::Awake() {
  PopupAnimation::Awake();
  // Update must not run before a flight is set up, as it would move the target by itself.
  SetEnabled(false);
}

void PopupFlyingAnimation::AnimateIn() {
  // With nothing to move the report goes out at once; a zero duration would also make Place divide
  // by zero.
  if (!target || duration <= 0) return SceneManager::OnSceneAnimatedIn(popup.Get());
  target->SetLocalPosition({from, 0});
  _time = 0;
  _direction = 1;
  _targetTime = duration;
  SetEnabled(true);
}

void PopupFlyingAnimation::AnimateOut() {
  if (!target || duration <= 0) return SceneManager::OnSceneAnimatedOut(popup.Get());
  target->SetLocalPosition({to, 0});
  // The way out runs the same clock backwards, from duration to 0, so Place serves both
  // directions.
  _time = duration;
  _direction = -1;
  _targetTime = 0;
  SetEnabled(true);
}

void PopupFlyingAnimation::Place(float time) {
  // For from -1000, to 0 and duration 0.5, a time of 0.25 gives u 0.5 and k 0.25, so x is -250:
  // three quarters of the way in half the time.
  const float u = 1.0f - time / duration;
  const float k = std::min(u * u, 1.0f);
  if (engine::Transform* t = target.Get()) t->SetLocalPosition({to + (from - to) * k, 0});
}

void PopupFlyingAnimation::Update() {
  _time += engine::Time::SmoothDeltaTime() * _direction;
  bool finished = false;
  // The sign lets one test end both flights: 0.52 > 0.5 on the way in, and a time of -0.02 gives
  // 0.02 > 0 on the way out.
  if (_direction * _time > _targetTime) {
    _time = _targetTime;
    finished = true;
  }
  Place(_time);
  if (!finished) return;
  if (_direction > 0) SceneManager::OnSceneAnimatedIn(popup.Get());
  else SceneManager::OnSceneAnimatedOut(popup.Get());
  SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Popping.

void PopupPoppingAnimation::AnimateIn() {
  transform()->SetLocalScale({0, 0, 0});
  // If the component is gone when the tween completes, the report is still sent with null, which
  // the manager accepts, so its action can end.
  engine::Ref<PopupPoppingAnimation> self(this);
  engine::Tweens::Scale(transform(), 1.0f, duration)
      .SetEase(engine::Ease::OutBack)
      .SetId(kShellTweenId)
      .OnComplete([self] { SceneManager::OnSceneAnimatedIn(self ? self->popup.Get() : nullptr); });
}

void PopupPoppingAnimation::AnimateOut() {
  transform()->SetLocalScale({1, 1, 1});
  engine::Ref<PopupPoppingAnimation> self(this);
  engine::Tweens::Scale(transform(), 0.0f, duration)
      .SetEase(engine::Ease::InBack)
      .SetId(kShellTweenId)
      .OnComplete([self] { SceneManager::OnSceneAnimatedOut(self ? self->popup.Get() : nullptr); });
}

}  // namespace Kelvana
