/*
 * Reads and writes the automatic simulation switch on the calling thread's current PhysicsWorld,
 * keeping no copy.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool PhysicsSettings::AutoSimulation() { return PhysicsWorld::Current().AutoSimulation(); }

void PhysicsSettings::SetAutoSimulation(bool on) {
  PhysicsWorld::Current().SetAutoSimulation(on);
}

}  // namespace engine
