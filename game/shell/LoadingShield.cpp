/*
 * Adds a spinning icon to the base shield. Awake builds one endless rotation, which Show restarts
 * and Hide pauses after a separate tween has faded the icon.
 */
#include "game/shell/LoadingShield.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

namespace {
constexpr float kFadeSeconds = 0.5f;
}

void LoadingShield::Awake() {
  FindImage();
  if (engine::Image* img = icon.Get()) {
    rotateTween = engine::Tweens::LocalRotate(img->transform(), {0, 0, 360}, 1.0f, engine::RotateMode::LocalAxisAdd)
                      .SetEase(engine::Ease::Linear)
                      .SetLoops(-1)
                      .SetId(kShellTweenId);
    rotateTween.Pause();
  }
}

void LoadingShield::Show(bool loadingAnimationEnabled, float opacity, Callback onComplete) {
  // This comes first because a shield built inactive wakes on its first Show, and Awake is what
  // creates rotateTween.
  SceneShield::Show(opacity, std::move(onComplete));
  if (engine::Image* img = icon.Get()) img->gameObject()->SetActive(loadingAnimationEnabled);
  if (!loadingAnimationEnabled) return;
  rotateTween.Restart();
  iconTween.Kill();
  iconTween = FadeAlpha(icon, 1.0f, kFadeSeconds);
}

void LoadingShield::Hide() {
  SceneShield::Hide();
  iconTween.Kill();
  // The callback captures a copy of the handle, so it does not depend on this shield still
  // existing.
  engine::TweenHandle spin = rotateTween;
  iconTween = FadeAlpha(icon, 0.0f, kFadeSeconds).OnComplete([spin] { spin.Pause(); });
}

}  // namespace Kelvana
