/*
 * Forwards each call to whatever PhysicsWorld::Current() returns at that moment, which is looked
 * up per thread, so no state is kept here between calls.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

// The static Physics calls of game code, answered by the current run's PhysicsWorld.

namespace engine {

void Physics::Simulate(float step) { PhysicsWorld::Current().Simulate(step); }

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  return PhysicsWorld::Current().Raycast(ray, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  PhysicsWorld::Current().RaycastAll(ray, maxDistance, layerMask, hitTriggers, out);
  return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  // This form takes no mask, so it passes AllLayers to the overload above.
  const std::optional<RaycastHit> found = Raycast(ray, maxDistance, AllLayers, hitTriggers);
  // On a miss, hit keeps whatever the caller had in it; read it only when the result is true.
  if (found) hit = *found;
  return found.has_value();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) {
    Log::Error("IgnoreLayerCollision: layers must be between 0 and 31 (got " + std::to_string(a) + " and " +
               std::to_string(b) + ").");
    return;
  }
  // The world stores the opposite sense: ignoring a pair means it does not collide, hence the
  // negation.
  PhysicsWorld::Current().SetLayersCollide(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // A layer out of range reads as not ignored, without the error the setter logs.
  if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return false;
  return !PhysicsWorld::Current().LayersCollide(a, b);
}

Vector3 Physics::Gravity() { return PhysicsWorld::Current().Gravity(); }

void Physics::SetGravity(const Vector3& g) {
  PhysicsWorld::Current().SetGravity(g);
}

}  // namespace engine
