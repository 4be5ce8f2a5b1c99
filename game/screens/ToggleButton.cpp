#include "game/screens/ToggleButton.h"

namespace Kelvana {

void ToggleButton::Init(bool active, std::function<void(bool)> toggle) {
  _toggle = std::move(toggle);
  // Only the first Init sees the on look for sure: a switch left off shows the grey one, and
  // taking that as the normal look would keep it grey when turned on again.
  if (!_normalKnown) {
    if (engine::Image* img = image.Get()) _normalMaterial = img->material;
    _normalKnown = true;
  }
  UpdateState(active);
  if (engine::Button* b = button.Get()) {
    engine::Ref<ToggleButton> self(this);
    b->SetOnClick([self] {
      if (ToggleButton* t = self.Get()) t->UpdateState(!t->_active);
    });
  }
}

void ToggleButton::UpdateState(bool active) {
  _active = active;
  if (_toggle) _toggle(active);
  if (engine::Image* img = image.Get()) img->material = active ? _normalMaterial : grayscaleMaterial;
}

}  // namespace Kelvana
