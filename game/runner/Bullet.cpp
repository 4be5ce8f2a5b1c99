/*
 * Flies one pooled shot from launch to return. A shooter takes the bullet from the pool, whose
 * activation turns on the fire flag through OnEnable, then calls Init and SetScaleAndColor in that
 * order, since the second tints the parts the first finds. FixedUpdate moves it while fire is set
 * and hands it back when its time is up; deactivation runs OnDisable, which clears the flight
 * state for the next shot.
 */
#include "game/runner/Bullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Gameplay.h"
#include "game/runner/BulletPool.h"

engine::ObjectPool<Bullet>* Bullet::pool() const {
  BulletPool* owner = _owner.Get();
  return owner ? &owner->bulletPool() : nullptr;
}

const ::DataConfig& Bullet::dataConfig() { return Kelvana::Gameplay::dataConfig(); }
float Bullet::lifeTime() { return dataConfig().lifeTime; }

engine::Transform* Bullet::parent() {
  BulletPool* p = BulletPool::Instance();
  return p ? p->transform() : nullptr;
}

TypeBulletTheme Bullet::typeTheme() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g ? g->typeThemeBulletGameplay : TypeBulletTheme::BulletTheme1;
}

void Bullet::Init() {
  engine::Transform* t = transform();
  const TypeBulletTheme theme = typeTheme();
  // Themes other than these two fall back to child 0. A template with too few children for its
  // theme keeps the bulletSkin it had: with two children, BulletTheme3 asks for index 2 and the
  // block below is skipped.
  const int skin = theme == TypeBulletTheme::BulletTheme3 ? 2 : theme == TypeBulletTheme::BulletTheme2 ? 1 : 0;
  if (skin < t->ChildCount()) {
    engine::GameObject* child = t->GetChild(skin)->gameObject();
    child->SetActive(true);
    if (theme == TypeBulletTheme::BulletTheme3) {
      for (int i = 0; i < child->transform()->ChildCount(); ++i) {
        engine::GameObject* sub = child->transform()->GetChild(i)->gameObject();
        const bool shown = i == bulletRenderIndex;
        sub->SetActive(shown);
        if (shown) bulletSkin = sub;
      }
    } else {
      bulletSkin = child;
    }
  }
  if (engine::GameObject* s = bulletSkin.Get()) {
    if (!PartsStand(s)) {
      trail = s->GetComponentInChildren<engine::TrailRenderer>(true);
      bulletRender = s->GetComponentInChildren<engine::MeshRenderer>(true);
      _partsOf = s;
      _partsVersion = s->ComponentsVersion();
    }
    // The renderer takes its own copy of the material on the first tint: here, before the run.
    if (bulletRender) bulletRender->material();
  }
  speed = Tuning::BulletSpeed(dataConfig());
  _lifeTime = lifeTime();
}

bool Bullet::PartsStand(const engine::GameObject* skin) const {
  // A search below the skin looks at the skin's own components first, so parts found there stay
  // the answer for as long as that list stands; anything found further down is looked for again.
  const engine::TrailRenderer* t = trail.Get();
  const engine::MeshRenderer* r = bulletRender.Get();
  // Both parts must exist and sit on the skin itself; a skin without a trail, say, is searched
  // again at each Init.
  return _partsOf.Get() == skin && skin->ComponentsVersion() == _partsVersion && t && t->gameObject() == skin && r &&
         r->gameObject() == skin;
}

void Bullet::SetScaleAndColor(int year, const engine::Vector4& color, const engine::Vector3& dir,
                              const engine::Vector3& startPos, int dmg, float scaleCoeff, Char2048::Type type) {
  engine::Transform* t = transform();
  t->SetLocalScale({scaleCoeff, scaleCoeff, scaleCoeff});
  if (bulletRender) bulletRender->material()->SetColor(color);
  bulletRenderIndex = year;
  if (Kelvana::Gameplay* g = Kelvana::Gameplay::Instance()) t->SetParent(g->transform(), true);
  direction = dir;
  t->SetPosition(startPos);
  damage = dmg;
  if (trail) {
    trail->startColor = {color.r, color.g, color.b, 0.3f};
    trail->endColor = {1, 1, 1, 0};
  }
  if (type == Char2048::Type::Player) typeBullet = TypeBullet::PlayerBullet;
  if (type == Char2048::Type::EnemyShoot) typeBullet = TypeBullet::EnemyBullet;
}

// Release reaches BulletPool::OnReturnToPool, which deactivates the object; OnDisable then clears
// fire, so a second call stops at the guard. Without a pool, the deactivation here has the same
// effect.
void Bullet::ReturnToPool() {
  // A second receiver in the same step finds the bullet already back.
  if (!fire) return;
  if (engine::ObjectPool<Bullet>* p = pool()) {
    p->Release(this);
  } else {
    gameObject()->SetActive(false);
  }
}

engine::Vector4 Bullet::CurrentColor() const {
  engine::MeshRenderer* r = bulletRender.Get();
  return r ? r->material()->Color() : engine::Vector4{1, 1, 1, 1};
}

void Bullet::OnEnable() { fire = true; }
void Bullet::OnDisable() { Reset(); }

void Bullet::Reset() {
  // Without this the trail could draw a streak from where the last flight ended to the next
  // muzzle.
  if (trail) trail->Clear();
  timeCount = 0;
  fire = false;
  transform()->SetLocalPosition({0, 0, 0});
}

void Bullet::FixedUpdate() {
  if (!fire) return;
  const float step = engine::Time::FixedDeltaTime();
  engine::Transform* t = transform();
  t->SetPosition(t->Position() + direction * speed * step);
  timeCount += step;
  // Tested after the move, so the last step is still flown: with a lifetime of 0.05 s and steps of
  // 0.02 s the bullet returns in the third step, at 0.06 s.
  if (timeCount >= _lifeTime) ReturnToPool();
}
