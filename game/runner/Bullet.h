#pragma once
// A pooled projectile: flies straight at constant speed for the tuned lifetime, then (or on its
// first hit) goes back to its pool. What a hit does is decided by the object hit.
//
// A bullet goes back only while it is in flight, so however many receivers report it in one
// step, it sits in its pool once.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPool.h"
#include "engine/math/Math.h"
#include "game/level/DataConfig.h"
#include "game/runner/Char2048.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TrailRenderer;
class Transform;
}  // namespace engine
class BulletPool;

enum class TypeBullet : std::int32_t { PlayerBullet = 0, EnemyBullet = 1 };

class Bullet : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> bulletSkin;  // the visible child chosen by Init
  engine::Ref<engine::MeshRenderer> bulletRender;
  float speed = 0;  // world units per second
  int damage = 0;
  engine::Vector3 direction{0, 0, 1};
  float timeCount = 0;  // flight time so far
  bool fire = false;    // in flight
  engine::Ref<engine::TrailRenderer> trail;
  TypeBullet typeBullet = TypeBullet::PlayerBullet;
  int bulletRenderIndex = 0;  // sub-skin shown under BulletTheme3

  /// The pool that owns the bullet (null once the pool is gone).
  engine::ObjectPool<Bullet>* pool() const;
  void SetPool(BulletPool* owner) { _owner = owner; }

  static const ::DataConfig& dataConfig();
  static float lifeTime();
  static engine::Transform* parent();
  int dmgs() const { return damage; }
  static TypeBulletTheme typeTheme();

  /// Shows the skin of the level's bullet theme, caches its trail and renderer, sets the speed and
  /// the lifetime (every launch does this, so a flight uses the tuning of its launch).
  void Init();
  /// Launches the bullet.
  void SetScaleAndColor(int year, const engine::Vector4& color, const engine::Vector3& dir,
                        const engine::Vector3& startPos, int dmg, float scaleCoeff, Char2048::Type type);
  /// Back to the pool; does nothing for a bullet that is not in flight.
  void ReturnToPool();
  /// The material colour of bulletRender (white without one).
  engine::Vector4 CurrentColor() const;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void Reset();
  /// Whether trail and bulletRender, as Init last looked them up on `skin`, are still what a
  /// lookup would find (the skin's own components, unchanged since).
  bool PartsStand(const engine::GameObject* skin) const;
  engine::Ref<BulletPool> _owner;
  engine::Ref<engine::GameObject> _partsOf;  // the skin trail and bulletRender were looked up on
  std::uint32_t _partsVersion = 0;           // its components version then
  float _lifeTime = 0;  // seconds of flight, taken by Init
};
