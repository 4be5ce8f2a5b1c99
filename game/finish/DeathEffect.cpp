/*
 * Takes the named effect from the shared pool, then sets both position and rotation, since a
 * reused object may still carry those of its last use.
 */
#include "game/finish/DeathEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/level/Gameplay.h"
#include "game/runner/effects/EffectPool.h"

namespace finish {

void SpawnDeathEffect(const std::string& name, const engine::Vector3& at) {
  if (name.empty()) return;
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  engine::GameObject* eff = Kelvana::EffectPool::Current().Play(name, g ? g->transform() : nullptr);
  eff->transform()->SetPosition(at);
  eff->transform()->SetRotation(engine::math::Identity());
}

}  // namespace finish
