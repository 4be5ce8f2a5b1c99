#pragma once
// A small text pop: whenever its object is shown it punches its scale and hides itself a second
// later. Showing it again before then starts the pop over.

#include "engine/core/Component.h"

namespace Kelvana {

class TextEffectCanvas : public engine::Behaviour {
 public:
  static constexpr float kShownFor = 1.0f;

  void OnEnable() override;
};

}  // namespace Kelvana
