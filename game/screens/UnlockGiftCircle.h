#pragma once
// One circle of the gift progress row on the win and lose screens. A circle that is neither
// marked complete nor next keeps the look it was built with.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kelvana {

class UnlockGiftCircle : public engine::Behaviour {
 public:
  /// The look of the circle that is next to be reached.
  engine::Ref<engine::GameObject> nextStage;
  /// The look of a reached circle.
  engine::Ref<engine::GameObject> Complete;

  /// Shows Complete and hides nextStage.
  void ShowComplete();
  /// Hides Complete and shows nextStage.
  void ShowNext();
};

}  // namespace Kelvana
