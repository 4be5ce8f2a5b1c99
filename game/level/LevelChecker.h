#pragma once
// The authored constraints a level must keep for the run's rules to hold, checked on a read and
// built level. What the data of today can show is checked:
//   A1 the track's centre line stays at x ≈ 0 (within ±1) and advances in +z;
//   A2 enemies, and the finish area's half width, stay within |x| < 6.1;
//   A3 squad members are at least one unit wide (neighbours one unit apart touch); an idle
//      fighter on a `Normal` base starts with its collider off;
//   A4 a base's idle fighter is not inside the base's own object;
//   A5 money boxes carry trigger volumes only;
//   A6 a slot's trigger volume does not reach a unit standing on a neighbouring slot;
//   A8 every finish board has the same number of slots (across levels: see CheckSameSlotCount);
//   A9 a `Theme2` level has no bases (the squad does not fire there);
// and that one bullet step (range / lifeTime × the fixed step) is shorter than the thinnest
// receiver plus the bullet's own size, so that shots do not pass through.
// A7 (the runner's follower stands still in the scene) and the tutorial's `mergeChild` of A9 wait
// for the runner and tutorial templates.

#include <string>
#include <vector>

#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"

namespace Kelvana {

struct LevelCheckSettings {
  float range = 30;       // DataConfig.range
  float lifeTime = 1.2f;  // DataConfig.lifeTime
  float fixedStep = 0.02f;
  /// The length a bullet moves in one physics step.
  float BulletStep() const { return lifeTime > 0 ? range / lifeTime * fixedStep : 0; }
};

class LevelChecker {
 public:
  /// Problems of `built` (built from `level`), with places in the level file.
  static std::vector<LevelProblem> Check(const LevelFile& level, const BuiltLevel& built, const LevelCheckSettings& settings);
  /// The number of slots of the finish board of `built`, or -1 when it has none.
  static int SlotCount(const BuiltLevel& built);
};

}  // namespace Kelvana
