/*
 * Fills the start-up bar from a timer alone, with no link to real loading progress, and then
 * destroys its own object.
 */
#include "game/shell/LoadingUI.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

void LoadingUI::Awake() {
  // Without a track the full width is 0: the bar stays empty, yet the timer still runs and removes
  // the screen.
  const float fullWidth = progressBg ? progressBg->Size().x : 0.0f;
  engine::Ref<engine::RectTransform> bar = progressBar;
  engine::Ref<engine::GameObject> self(gameObject());
  // Setting one axis keeps the bar's height as it is.
  auto setWidth = [bar](float width) {
    if (engine::RectTransform* rt = bar.Get()) rt->SetSizeWithCurrentAnchors(0, width);
  };
  engine::Tweens::Value(0.0f, 1.0f, fakeLoadTime, [setWidth, fullWidth](float v) { setWidth(fullWidth * v); })
      .SetTarget(gameObject())
      .SetId(kShellTweenId)
      .OnComplete([setWidth, fullWidth, self] {
        setWidth(fullWidth);
        if (engine::GameObject* go = self.Get()) engine::GameObject::Destroy(go);
      });
}

}  // namespace Kelvana
