#pragma once
// One played level of a simulated run through the real screens: what the board and the fight
// came to, and the money and level the profile held before and after it. A campaign is a list
// of these.

#include <cstdint>
#include <string>

namespace app::sim {

struct AttemptRecord {
  enum class End { Won, Lost, TimedOut };
  End end = End::TimedOut;
  int level = 0;               // the profile's level number when the attempt opened
  int levelAfter = 0;          // and once its end screen closed
  std::string name;            // the catalogue level played
  int64_t coinsBefore = 0, coinsAfter = 0;
  int64_t earned = 0;          // the run's earnings as the end screen found them
  int64_t spent = 0;           // the run's shop spending, likewise
  int64_t gift = 0;            // the win screen's chest, when it opened
  int64_t strength = 0;        // sum of the squad's levels at the goal
  // The board: squad members placed, units bought, pairs merged, units standing when the fight
  // started and how many of them the profile saved, units and enemies lost in the fight.
  int64_t placements = 0, purchases = 0, boardMerges = 0, boardUnits = 0, boardSaved = 0;
  int64_t unitsLost = 0, enemies = 0, enemiesLost = 0;
  // What the save file on disk held once the level was settled (-1: no readable save file).
  int64_t savedCoins = -1, savedLevel = -1;
  double seconds = 0;          // simulated time of the attempt
  double fightSeconds = 0;     // from the start of the fight to its end
};

const char* ToString(AttemptRecord::End end);

}  // namespace app::sim
