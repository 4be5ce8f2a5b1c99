#pragma once
// An on/off switch: a button over an image that shows its normal look when on and the grayscale
// look when off. Every change, the first one in Init included, is reported to the callback.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiMaterial.h"

namespace Kelvana {

class ToggleButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> image;
  engine::UiMaterialPtr grayscaleMaterial;

  /// Sets the state (reporting it) and makes a click flip it. Calling it again replaces the
  /// earlier callback and click.
  void Init(bool active, std::function<void(bool)> toggle);
  void UpdateState(bool active);
  bool IsOn() const { return _active; }

 private:
  bool _active = false;
  std::function<void(bool)> _toggle;
  engine::UiMaterialPtr _normalMaterial;
  bool _normalKnown = false;
};

}  // namespace Kelvana
