/*
 * Keeps at most one alpha tween, in `tween`: Show and Hide both kill it, look up the image if none
 * is wired, and start a new one through FadeAlpha. Show's fade ends in the caller's callback,
 * Hide's in switching the object off. The shell id on both lets them outlast a game-wide stop.
 */
#include "game/shell/SceneShield.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

namespace {
constexpr float kFadeSeconds = 0.5f;
}

void SceneShield::FindImage() {
  if (!image) image = gameObject()->GetComponent<engine::Image>();
}

void SceneShield::Awake() {
  FindImage();
  if (engine::Image* img = image.Get()) img->color = {0, 0, 0, 0};
}

engine::TweenHandle SceneShield::FadeAlpha(const engine::Ref<engine::Image>& target, float alpha, float duration) {
  // Without an image the fade still runs its time, so callers waiting for its end are not stranded.
  engine::TweenHandle fade = engine::Tweens::To(
      [target] { return target ? target->color.a : 0.0f; },
      [target](float a) {
        if (engine::Image* img = target.Get()) img->color.a = a;
      },
      alpha, duration);
  if (engine::Image* img = target.Get()) fade.SetTarget(img);
  return fade.SetId(kShellTweenId);
}

void SceneShield::Show(float opacity, Callback onComplete) {
  // A hide still fading would otherwise switch the object off at its end, after this call has
  // shown it.
  tween.Kill();
  gameObject()->SetActive(true);
  FindImage();
  tween = FadeAlpha(image, opacity, kFadeSeconds);
  if (onComplete) tween.OnComplete([cb = std::move(onComplete)] { cb(); });
}

void SceneShield::Hide() {
  tween.Kill();
  engine::Ref<engine::GameObject> self(gameObject());
  FindImage();
  tween = FadeAlpha(image, 0.0f, kFadeSeconds).OnComplete([self] {
    if (engine::GameObject* go = self.Get()) go->SetActive(false);
  });
}

}  // namespace Kelvana
