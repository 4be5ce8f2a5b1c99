#pragma once
// The flying-coins effect: every child is a coin that flies to a target. The whole effect hides
// itself 1.2 s after it starts, also when a coin's flight would take longer; an effect without
// children starts nothing and stays as it is. A hidden effect can be played again: Init puts the
// coins back where they started.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace Kelvana {

class MoneyEffectCanvas : public engine::Behaviour {
 public:
  /// Seconds after Init at which the effect hides.
  static constexpr float kHideAfter = 1.2f;

  /// Shows the effect and sends every coin from its starting place to the world position `target`
  /// has now, each over 1 to 1.5 s.
  void Init(engine::Transform* target);

  /// Hidden and ready to be played again.
  bool Idle() const;

 private:
  // The coins' local positions before their first flight, taken at the first Init.
  std::vector<engine::Vector3> _starts;
};

}  // namespace Kelvana
