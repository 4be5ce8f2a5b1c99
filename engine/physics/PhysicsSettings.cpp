#include "engine/physics/PhysicsSettings.h"

#include "engine/physics/PhysicsGlue.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool PhysicsSettings::AutoSimulation() { return PhysicsWorld::Current().AutoSimulation(); }

void PhysicsSettings::SetAutoSimulation(bool on) {
  physics_glue::JoinFrame();
  PhysicsWorld::Current().SetAutoSimulation(on);
}

}  // namespace engine
