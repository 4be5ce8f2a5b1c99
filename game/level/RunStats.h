#pragma once
// Counters of one run that no rule keeps for itself: merges, squad deaths by how they died and
// shots fired. The rules bump them with one line each; the simulator and the benchmarks read them.
// They belong to the run (a fresh run starts at zero; runs on other threads have their own).

#include <cstdint>

namespace Kelvana {

struct RunStats {
  std::int64_t merges = 0;
  std::int64_t deathsDrop = 0;    // members that left the track's edge and fell
  std::int64_t deathsNormal = 0;  // members that ran into a base, a wall or (fast) a money box
  std::int64_t bulletsFired = 0;  // every bullet launched, by the squad, board units and enemies
  std::int64_t bulletsMade = 0;   // bullets the pool has created (its size, idle and in flight)

  /// The current run's counters.
  static RunStats& Current();
};

}  // namespace Kelvana
