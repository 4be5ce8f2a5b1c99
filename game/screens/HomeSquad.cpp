/*
 * Passes the home screen's upgrades on to the runner's squad. Squad turns a missing runner or
 * squad into null, which each method tests before it acts.
 */
#include "game/screens/HomeSquad.h"

#include <limits>

#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"

namespace Kelvana {

namespace {
ChildController* Squad(PlayerController* runner) { return runner ? runner->childController.Get() : nullptr; }
}  // namespace

void HomeSquad::UpgradeFirerate(PlayerController* runner) {
  if (ChildController* squad = Squad(runner)) squad->UpgradeFirerate();
}

void HomeSquad::UpgradeDmg(PlayerController* runner) {
  if (ChildController* squad = Squad(runner)) squad->UpgradeDmg();
}

int HomeSquad::DoubleFirstFighter(PlayerController* runner) {
  ChildController* squad = Squad(runner);
  if (!squad || squad->listChar2048s.empty()) return 0;
  // The front entry may be an empty Ref, which counts as no fighter.
  Char2048* first = squad->listChar2048s.front().Get();
  if (!first) return 0;
  // Levels are powers of two far below this; doubling past it would overflow.
  if (first->currentLevel <= std::numeric_limits<std::int32_t>::max() / 2) first->currentLevel *= 2;
  // This also runs when the level was too high to double: 1073741824 is above the limit of
  // 1073741823, so it is shown and returned unchanged.
  first->ChangeMatText(first->currentLevel, true);
  return first->currentLevel;
}

}  // namespace Kelvana
