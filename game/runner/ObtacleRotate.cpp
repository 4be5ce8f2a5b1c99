/*
 * Filters contacts for live bullets and absorbs them, keeping no state between hits.
 */
#include "game/runner/ObtacleRotate.h"

#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/ShotReceiver.h"

void ObtacleRotate::OnTriggerEnter(engine::Collider* other) {
  if (Bullet* bullet = IncomingShot(other)) AbsorbShot(*bullet);
}
