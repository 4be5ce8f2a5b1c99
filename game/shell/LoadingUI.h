#pragma once
// The start-up screen's loading bar. On creation the bar fills from empty to the width of its
// background over fakeLoadTime seconds, then the loading screen removes itself.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Kelvana {

class LoadingUI : public engine::Behaviour {
 public:
  /// The screen's backdrop (only drawn).
  engine::Ref<engine::Image> background;
  /// The bar that grows.
  engine::Ref<engine::RectTransform> progressBar;
  /// The bar's track; its width is the full width.
  engine::Ref<engine::RectTransform> progressBg;
  /// Seconds the bar takes to fill.
  float fakeLoadTime = 1.0f;

  void Awake() override;
};

}  // namespace Kelvana
