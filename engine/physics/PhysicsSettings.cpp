#include "engine/physics/PhysicsSettings.h"

#include "engine/core/World.h"

namespace engine {

namespace {
bool autoSimulation = true;
// The World that will switch it back on at its shutdown; cleared then, so a later World at the
// same address registers its own.
World* resetOwner = nullptr;
}  // namespace

bool PhysicsSettings::AutoSimulation() { return autoSimulation; }

void PhysicsSettings::SetAutoSimulation(bool on) {
  autoSimulation = on;
  if (on || !World::HasCurrent()) return;
  World& world = World::Current();
  if (resetOwner == &world) return;
  resetOwner = &world;
  world.AddQuitHook([] {
    autoSimulation = true;
    resetOwner = nullptr;
  });
}

}  // namespace engine
