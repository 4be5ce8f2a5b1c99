#pragma once
// The scene's pools of bullets and hit effects. Shooters take from them and receivers give back,
// so nothing is created or destroyed per shot once the pools have warmed up.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectPool.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/Bullet.h"

class BulletPool : public engine::Behaviour {
 public:
  static constexpr int DefaultCapacity = 200;
  static constexpr int MaxSize = 100000;

  std::string prefab;     // bullet template
  std::string prefabEff;  // hit-effect template

  /// The last BulletPool created (null once it is gone).
  static BulletPool* Instance();

  engine::ObjectPool<Bullet>& bulletPool();
  engine::ObjectPool<BloodParticles>& bloodPool();

  /// Makes idle bullets and hit effects until the pools hold `bullets` and `effects` of them, so that
  /// a run's frames only reuse them. They are handed out in the order they were made and wake when
  /// first taken, just as an empty pool would make them then. More are still made if a run needs them.
  void Warm(int bullets, int effects);

  Bullet* CreatePooledObject();
  void OnTakeFromPool(Bullet* bullet);
  void OnReturnToPool(Bullet* bullet);
  void OnDestroyObject(Bullet* bullet);
  BloodParticles* CreatePooledParticle();
  void OnTakeParticleFromPool(BloodParticles* eff);
  void OnReturnParticleToPool(BloodParticles* eff);
  void OnDestroyParticlesObject(BloodParticles* eff);

  void Awake() override;
  void OnDestroy() override;

 private:
  void MakePools();
  Bullet* MakeBullet(engine::Transform* parent);
  BloodParticles* MakeParticle(engine::Transform* parent);
  /// Moves an object made by Warm out of the inactive holder, so that activating it wakes it.
  void WakeIfDormant(engine::Component* pooled);
  engine::Ref<engine::GameObject> _dormant;  // the inactive holder of what Warm made and nobody took yet
  std::unique_ptr<engine::ObjectPool<Bullet>> _bulletPool;
  std::unique_ptr<engine::ObjectPool<BloodParticles>> _bloodPool;
};
