#pragma once
// The loading screen: a shield with a spinning icon. The icon spins only from a Show with the
// icon enabled until the icon's fade-out ends. Unlike the popup shield its image keeps the colour
// it was given.

#include "game/shell/SceneShield.h"

namespace Kelvana {

class LoadingShield : public SceneShield {
 public:
  /// The loading icon.
  engine::Ref<engine::Image> icon;
  /// The icon's endless spin; made paused.
  engine::TweenHandle rotateTween;
  /// The icon's fade in progress, if any.
  engine::TweenHandle iconTween;

  /// Builds the icon's spin (the image's colour is left as it is).
  void Awake() override;

  /// Shows the shield at `opacity`, with the spinning icon when `loadingAnimationEnabled`.
  void Show(bool loadingAnimationEnabled = true, float opacity = 0.7f, Callback onComplete = nullptr);
  /// Fades the shield and the icon out; the icon stops spinning once it is gone.
  void Hide() override;
};

}  // namespace Kelvana
