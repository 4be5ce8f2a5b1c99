/*
 * Builds bullets and hit effects from templates and lends them out through two object pools. Warm
 * can build a stock ahead under an inactive holder; taking an object first moves it from there to
 * this component, then activates it, and giving it back deactivates it. Activation and
 * deactivation run the object's own OnEnable and OnDisable, which is where bullets arm and reset.
 * Awake must come before any other use, because it makes the pools.
 */
#include "game/runner/BulletPool.h"

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Templates.h"
#include "game/level/RunStats.h"
#include "game/runner/BloodParticles.h"
#include "game/runner/Bullet.h"

namespace {
struct BulletPoolStatics {
  engine::Ref<BulletPool> instance;
};
// The run's own: a new run starts afresh.
BulletPoolStatics& Statics() { return engine::RunLocal<BulletPoolStatics>(); }

// The component may sit below the template's root, so the search covers the children, inactive
// ones included. An instance without it is destroyed before the throw, so no stray object is left
// in the scene.
template <class T>
T* Build(const std::string& name, engine::Transform* parent) {
  engine::GameObject* go = engine::Templates::Instantiate(name, engine::Json::object(), parent);
  go->transform()->SetPosition({0, 0, 0});
  go->transform()->SetRotation(engine::math::Identity());
  T* c = go->GetComponentInChildren<T>(true);
  if (!c) {
    engine::GameObject::Destroy(go);
    throw std::runtime_error("BulletPool: template '" + name + "' has no " +
                             (std::is_same_v<T, Bullet> ? "Bullet" : "BloodParticles"));
  }
  return c;
}
}  // namespace

BulletPool* BulletPool::Instance() { return Statics().instance.Get(); }

void BulletPool::Awake() {
  Statics().instance = this;
  MakePools();
}

void BulletPool::OnDestroy() {
  // A newer pool may already have taken the place; the older one going away must not clear it.
  if (Statics().instance == this) Statics().instance = nullptr;
}

void BulletPool::MakePools() {
  // Nothing is made in advance; the capacity only reserves room.
  _bulletPool = std::make_unique<engine::ObjectPool<Bullet>>(
      [this] { return CreatePooledObject(); }, [this](Bullet* b) { OnTakeFromPool(b); },
      [this](Bullet* b) { OnReturnToPool(b); }, [this](Bullet* b) { OnDestroyObject(b); }, false, DefaultCapacity,
      MaxSize);
  _bulletPool->SetOwner(this);
  _bloodPool = std::make_unique<engine::ObjectPool<BloodParticles>>(
      [this] { return CreatePooledParticle(); }, [this](BloodParticles* e) { OnTakeParticleFromPool(e); },
      [this](BloodParticles* e) { OnReturnParticleToPool(e); },
      [this](BloodParticles* e) { OnDestroyParticlesObject(e); }, false, DefaultCapacity, MaxSize);
  _bloodPool->SetOwner(this);
}

namespace {
// Fills `pool` up to `count` idle objects, the first made on top.
template <class T, class Make>
void Fill(engine::ObjectPool<T>& pool, int count, Make make) {
  // Idle objects count towards the target: with 50 idle, a count of 200 makes 150.
  const int missing = count - pool.CountInactive();
  if (missing <= 0) return;
  std::vector<T*> made;
  made.reserve(static_cast<size_t>(missing));
  for (int i = 0; i < missing; ++i) made.push_back(make());
  // If A, B, C were made, they are released C, B, A, so the next take gives A. Releasing each as
  // it was made would hand out C first.
  for (auto it = made.rbegin(); it != made.rend(); ++it) pool.Release(*it);
}
}  // namespace

void BulletPool::Warm(int bullets, int effects) {
  // Made under an inactive holder, they wake (Awake, and the draws of the run's random numbers
  // there) only when first taken, where an empty pool would have made them; until then the
  // frame's passes never meet them.
  if (!_dormant) {
    _dormant = engine::GameObject::Create("Dormant", transform());
    _dormant->SetActive(false);
  }
  engine::Transform* holder = _dormant->transform();
  Fill(*_bulletPool, bullets, [this, holder] { return MakeBullet(holder); });
  Fill(*_bloodPool, effects, [this, holder] { return MakeParticle(holder); });
}

// Climbs from the component until the next parent is the holder or there is none. A bullet that
// has flown hangs elsewhere, so its climb ends at the top with no parent and nothing moves.
void BulletPool::WakeIfDormant(engine::Component* pooled) {
  engine::GameObject* holder = _dormant.Get();
  if (!holder) return;
  // The template's root hangs under the holder; the pooled component may sit below it.
  engine::Transform* root = pooled->transform();
  while (root->Parent() && root->Parent() != holder->transform()) root = root->Parent();
  if (root->Parent()) root->SetParent(transform(), false);
}

engine::ObjectPool<Bullet>& BulletPool::bulletPool() { return *_bulletPool; }
engine::ObjectPool<BloodParticles>& BulletPool::bloodPool() { return *_bloodPool; }

Bullet* BulletPool::CreatePooledObject() { return MakeBullet(transform()); }

Bullet* BulletPool::MakeBullet(engine::Transform* parent) {
  ++Kelvana::RunStats::Current().bulletsMade;
  Bullet* b = Build<Bullet>(prefab, parent);
  b->SetPool(this);
  b->Init();
  // On an active new bullet this runs OnDisable, which clears the fire flag its OnEnable had set.
  b->gameObject()->SetActive(false);
  return b;
}

void BulletPool::OnTakeFromPool(Bullet* bullet) {
  WakeIfDormant(bullet);
  bullet->gameObject()->SetActive(true);
}
void BulletPool::OnReturnToPool(Bullet* bullet) { bullet->gameObject()->SetActive(false); }
void BulletPool::OnDestroyObject(Bullet* bullet) { engine::GameObject::Destroy(bullet->gameObject()); }

BloodParticles* BulletPool::CreatePooledParticle() { return MakeParticle(transform()); }

BloodParticles* BulletPool::MakeParticle(engine::Transform* parent) {
  BloodParticles* e = Build<BloodParticles>(prefabEff, parent);
  e->SetPool(this);
  e->Init();
  e->gameObject()->SetActive(false);
  return e;
}

void BulletPool::OnTakeParticleFromPool(BloodParticles* eff) {
  WakeIfDormant(eff);
  eff->SetTaken(true);
  eff->gameObject()->SetActive(true);
}

void BulletPool::OnReturnParticleToPool(BloodParticles* eff) {
  // Cleared before the deactivation: OnDisable releases an effect still marked as taken, so the
  // other order would release it a second time from within its own release.
  eff->SetTaken(false);
  eff->gameObject()->SetActive(false);
}

void BulletPool::OnDestroyParticlesObject(BloodParticles* eff) { engine::GameObject::Destroy(eff->gameObject()); }
