#pragma once
// A full-screen image that fades in to a given opacity and out again. Hidden, it is inactive and
// transparent; Show activates it at once and reaches the opacity after 0.5 s; Hide keeps it
// active until its fade-out ends. Every Show or Hide cancels the fade in progress: the last call
// wins. Fades change only the alpha of the image's colour.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace Kelvana {

class SceneShield : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  /// The full-screen image; when not wired, the image on the shield's own object.
  engine::Ref<engine::Image> image;
  /// The fade in progress, if any.
  engine::TweenHandle tween;

  /// Makes the image transparent black.
  void Awake() override;

  /// Activates the shield and fades it to `opacity`; `onComplete` runs once it gets there.
  void Show(float opacity = 0.8f, Callback onComplete = nullptr);
  /// Fades the shield out, then deactivates it.
  virtual void Hide();

 protected:
  /// Fades the alpha of `target` to `alpha` over `duration` seconds, as a shell transition.
  static engine::TweenHandle FadeAlpha(const engine::Ref<engine::Image>& target, float alpha, float duration);
  void FindImage();
};

}  // namespace Kelvana
