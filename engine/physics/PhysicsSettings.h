#pragma once
// Switches of the physics system as a whole. With automatic simulation off the World still runs
// its fixed steps and FixedUpdate, but the physics step after them does nothing: bodies stand
// still and no contacts are detected or reported until it is switched back on.

namespace engine {

class PhysicsSettings {
 public:
  PhysicsSettings() = delete;

  /// Whether the fixed step runs physics after each FixedUpdate pass (on by default).
  static bool AutoSimulation();
  /// Every run starts with it on: switching it off puts it back on when the run ends, so a run
  /// left in slow motion never freezes the physics of the next.
  static void SetAutoSimulation(bool on);
};

}  // namespace engine
