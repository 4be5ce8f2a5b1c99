/*
 * Shared by the pieces that stop shots: IncomingShot picks out a live bullet from a contact, and
 * AbsorbShot then ends it.
 */
#include "game/runner/ShotReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"

Bullet* IncomingShot(engine::Collider* other) {
  engine::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go || !go->CompareTag("Bullet")) return nullptr;
  Bullet* bullet = go->GetComponent<Bullet>();
  return bullet && bullet->fire ? bullet : nullptr;
}

void AbsorbShot(Bullet& bullet) {
  // Without a pool instance the puff is skipped, but the bullet is still returned.
  if (BulletPool* pools = BulletPool::Instance()) {
    BloodParticles* eff = pools->bloodPool().Get();
    eff->transform()->SetPosition(bullet.transform()->Position());
    eff->SetColorPar(bullet.CurrentColor());
  }
  // Comes last, since the puff reads the bullet's position and colour first.
  bullet.ReturnToPool();
}
