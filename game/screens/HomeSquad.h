#pragma once
// What the home screen's upgrades do to the running squad. Each call is a no-op when there is no
// runner or squad (the screen shown without a level, as in a preview).

class PlayerController;

namespace Kelvana {

class HomeSquad {
 public:
  HomeSquad() = delete;

  static void UpgradeFirerate(PlayerController* runner);
  static void UpgradeDmg(PlayerController* runner);
  /// Doubles the level of the squad's first fighter and shows it with the merge effect. Returns
  /// its new level, or 0 when there is no fighter.
  static int DoubleFirstFighter(PlayerController* runner);
};

}  // namespace Kelvana
