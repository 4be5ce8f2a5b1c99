#pragma once
// The home screen over the gameplay scene: upgrades before the run, the progress bar during it,
// the unit shop at the goal. Only the operations the gameplay scene calls are here so far; the
// screen itself comes with the home screen's own work.

#include "game/shell/SceneBase.h"

namespace Kelvana {

class HomeUI : public Scene {
 public:
  /// The home screen; set when it is created, null once it is gone.
  static HomeUI* Instance();

  /// Closes the upgrade panel (the run has started).
  virtual void CloseUpdate();
  /// Stops the hand and shop heartbeat tweens without completing them.
  virtual void EndTween();
  /// Shows the share of the track covered (not clamped).
  virtual void SetProgressBar(float percent);
  /// Opens the unit shop.
  virtual void ShowBuyGunButton();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Kelvana
