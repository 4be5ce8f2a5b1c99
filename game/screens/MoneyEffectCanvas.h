#pragma once
// The flying-coins effect: every child is a coin that flies to a target. The whole effect hides
// itself 1.2 s after it starts, also when a coin's flight would take longer; an effect without
// children starts nothing and stays as it is.

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace Kelvana {

class MoneyEffectCanvas : public engine::Behaviour {
 public:
  /// Seconds after Init at which the effect hides.
  static constexpr float kHideAfter = 1.2f;

  /// Sends every coin to the world position `target` has now, each over 1 to 1.5 s.
  void Init(engine::Transform* target);
};

}  // namespace Kelvana
