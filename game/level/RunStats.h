#pragma once
// Counters of one run that no rule keeps for itself: merges, squad deaths by how they died, shots
// fired, gates taken by kind, fighters that joined, bases broken and coins from money boxes. The rules bump them with one line each; the simulator and the benchmarks read them.
// They belong to the run (a fresh run starts at zero; runs on other threads have their own).

#include <array>
#include <cstdint>

namespace Kelvana {

struct RunStats {
  std::int64_t merges = 0;
  std::int64_t deathsDrop = 0;    // members that left the track's edge and fell
  std::int64_t deathsNormal = 0;  // members that ran into a base, a wall or (fast) a money box
  std::int64_t bulletsFired = 0;  // every bullet launched, by the squad, board units and enemies
  std::int64_t bulletsMade = 0;   // bullets the pool has created (its size, idle and in flight)
  /// Gates that acted on the squad, by kind (indexed by the gate kind's value): a level gate counts
  /// once per member it changed or left alone, a one-shot gate once.
  std::array<std::int64_t, 11> gatesTaken{};
  std::int64_t joins = 0;         // idle fighters that joined the squad
  std::int64_t basesBroken = 0;
  std::int64_t coinsFromBoxes = 0;

  /// The current run's counters.
  static RunStats& Current();
};

}  // namespace Kelvana
