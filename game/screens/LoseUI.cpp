/*
 * Shows the gift progress at start and lets the retry button settle the coins and leave the level,
 * once.
 */
#include "game/screens/LoseUI.h"

#include "game/screens/LevelExit.h"
#include "game/screens/RunCoins.h"
#include "game/services/Profile.h"

namespace Kelvana {

void LoseUI::Awake() {
  engine::Ref<LoseUI> self = this;
  if (retryButton)
    retryButton->onClick.AddListener([self] {
      if (self) self->Retry();
    });
}

void LoseUI::Start() {
  // Levels 1, 2 and 3 give 0, 1 and 2, and level 4 starts again at 0, so the bar stands at 0, 1/3
  // or 2/3.
  const int index = PositiveMod(Profile::Level() - 1, 3);
  ShowGiftProgress(listUnlockGiftCircles, processUnlockGift.Get(), index - 1, index, static_cast<float>(index) / 3.0f);
}

void LoseUI::Retry() {
  if (_closing) return;
  _closing = true;
  RunCoins::SettleLose();
  LeaveLevel(SceneID::LoseUI, false);
}

}  // namespace Kelvana
