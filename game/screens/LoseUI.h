#pragma once
// The lose screen: the gift progress of the level just lost and a retry button. Retrying settles
// the run's coins (earnings minus shop spending, never below nothing), clears both run counters
// and reloads the gameplay scene at the same level. A second press while closing is ignored.

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/GiftProgress.h"
#include "game/shell/SceneBase.h"

namespace Kelvana {

class LoseUI : public Scene {
 public:
  engine::Ref<engine::Button> retryButton;
  GiftCircles listUnlockGiftCircles;
  engine::Ref<engine::Image> processUnlockGift;

  void Awake() override;
  void Start() override;

  void Retry();
  bool Closing() const { return _closing; }

 private:
  bool _closing = false;
};

}  // namespace Kelvana
