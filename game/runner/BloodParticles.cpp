#include "game/runner/BloodParticles.h"

#include "engine/render/ParticleSystem.h"
#include "game/runner/BulletPool.h"

engine::ObjectPool<BloodParticles>* BloodParticles::pool() const {
  BulletPool* owner = _owner.Get();
  return owner ? &owner->bloodPool() : nullptr;
}

void BloodParticles::Init() {
  main = system;
  // A hit shows its whole burst without growing the particle store mid-run.
  for (engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    ps->ReserveParticles();
}

void BloodParticles::SetColorPar(const engine::Vector4& color) {
  if (main) main->startColor = color;
}

void BloodParticles::OnDisable() {
  if (main) main->startColor = {1, 1, 1, 1};
  // Only an effect that is out of the pool goes back, and only once.
  if (!_taken) return;
  _taken = false;
  if (engine::ObjectPool<BloodParticles>* p = pool()) p->Release(this);
}
