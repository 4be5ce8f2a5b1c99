#include "engine/physics/PhysicsGlue.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

// ---- Glue between physics and the frame: the one place to replace when a runtime owns the
// ---- PhysicsWorld of each run and calls its Step by name.

namespace engine {
namespace {
thread_local PhysicsWorld* current = nullptr;

PhysicsWorld& ThreadDefault() {
  // Each thread's runs use their own physics; nothing is shared between threads.
  thread_local PhysicsWorld fallback;
  return fallback;
}
}  // namespace

PhysicsWorld& PhysicsWorld::Current() { return current ? *current : ThreadDefault(); }

void PhysicsWorld::SetCurrent(PhysicsWorld* world) { current = world; }

namespace physics_glue {

void JoinFrame() {
  if (!World::HasCurrent()) return;
  World& world = World::Current();
  PhysicsWorld& physics = PhysicsWorld::Current();
  if (physics.frameOwner_ == &world) return;
  physics.frameOwner_ = &world;
  FrameHooks& hooks = world.Hooks();
  if (!hooks.physicsStep)
    hooks.physicsStep = [&world] { PhysicsWorld::Current().Step(world.GetTime().fixedDeltaTime); };
  world.AddQuitHook([] {
    PhysicsWorld& p = PhysicsWorld::Current();
    p.ResetRun();
    p.frameOwner_ = nullptr;
  });
}

}  // namespace physics_glue
}  // namespace engine
