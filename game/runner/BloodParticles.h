#pragma once
// A pooled hit effect. Its particle system deactivates the object when it has finished playing;
// the effect then takes back its white start colour and returns to its pool, once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPool.h"
#include "engine/math/Math.h"

namespace engine {
class ParticleSystem;
}
class BulletPool;

class BloodParticles : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> system;
  engine::Ref<engine::ParticleSystem> main;  // the system whose settings are tinted, cached by Init

  engine::ObjectPool<BloodParticles>* pool() const;
  void SetPool(BulletPool* owner) { _owner = owner; }
  /// Taken from the pool and not yet given back.
  bool Taken() const { return _taken; }
  void SetTaken(bool taken) { _taken = taken; }

  void Init();
  void SetColorPar(const engine::Vector4& color);

  void OnDisable() override;

 private:
  engine::Ref<BulletPool> _owner;
  bool _taken = false;
};
