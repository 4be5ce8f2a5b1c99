#include "game/screens/HomeSquad.h"

namespace Kelvana {

// The squad's classes land with the runner's work; until then there is nothing to upgrade.
void HomeSquad::UpgradeFirerate(PlayerController*) {}
void HomeSquad::UpgradeDmg(PlayerController*) {}
int HomeSquad::DoubleFirstFighter(PlayerController*) { return 0; }

}  // namespace Kelvana
