#pragma once
// What the Theme4 horde did in one run, for the simulator and the benchmarks: runners spawned,
// shot down, and reaching the squad, members lost to them, the squad's wait at the minor goal and
// the horde's own update time. The run's own (a fresh run starts at zero).

#include <cstdint>

struct HordeStats {
  std::int64_t spawned = 0;
  std::int64_t shot = 0;         // runners whose health a bullet brought to 0
  std::int64_t reached = 0;      // runners that touched a squad member
  std::int64_t membersLost = 0;  // members a runner cost (not smashed in the fast state)
  std::int64_t resumes = 0;      // times the cleared horde sent the waiting squad on
  double minorGoalWait = 0;      // seconds the squad stood at the minor goal
  std::int64_t updateNanos = 0;  // spawner and runner updates (bake and spawns included)

  static HordeStats& Current();
};
