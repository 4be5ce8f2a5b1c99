#pragma once
// The hidden ad test popup: its buttons drive each ad format by hand.

#include "game/shell/SceneBase.h"

namespace Kelvana {

class HomeScreen : public Popup {
 public:
  void ShowerBanner();
  void ShowerInit();
  void ShowerReward();
  void ShowerRewardInit();
  void QuitGame();
};

}  // namespace Kelvana
