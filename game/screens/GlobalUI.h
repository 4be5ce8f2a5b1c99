#pragma once
// The money display over the gameplay scene. Only the operation the gameplay scene calls is here
// so far; the display itself comes with the money display's own work.

#include "game/shell/SceneBase.h"

namespace Kelvana {

class GlobalUI : public Scene {
 public:
  /// The money display; set when it is created, null once it is gone.
  static GlobalUI* Instance();

  /// Refreshes the counter; with showEff also plays the flying-coins effect.
  virtual void UpdateMoney(bool showEff);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Kelvana
