#pragma once
// One numbered fighter of the running squad (and, with another kind, a finish enemy). It shows
// its level as a number and in its colours, fires on its own cadence, and resolves every contact
// of the squad with the track by the tag of what it touched.
//
// A member dies once. Only a member of the running squad (one in the squad's list when it dies)
// can lose the level: a finish fighter falling off the edge does not end the fight.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/level/DataConfig.h"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
class Image;
class MeshRenderer;
class TextMesh;
class Transform;
struct Collision;
}  // namespace engine
class ChildController;
class PlayerController;
class BulletPool;

class Char2048 : public engine::Behaviour {
 public:
  enum class Type : std::int32_t { Player = 0, Teammate = 1, EnemyShoot = 2, EnemyMelee = 3 };
  enum class TypeDead : std::int32_t { Drop = 0, Normal = 1 };
  /// A member at this world |x| or beyond has left the track.
  static constexpr float EdgeX = 6.1f;

  Type type = Type::Player;
  engine::Ref<engine::MeshRenderer> render;  // body renderer; chosen from the skins at the first frame
  engine::Ref<engine::TextMesh> textMesh;    // shows the level
  std::int32_t currentLevel = 2;
  bool canMerge = true;
  engine::Ref<ChildController> childController;  // set at the first frame
  engine::Ref<engine::Transform> firePos, firePos1, firePos2;
  float delay = 0;         // seconds to the next shot
  float lastTimeSpawn = 1;  // firing interval, seconds
  std::int32_t dmgBase = 0;
  float scaleBullet = 1;
  bool multiShot = false, spreadShot = false;
  engine::Ref<engine::GameObject> particle;  // coin pick-up effect
  std::int32_t id = 0;                       // read by nothing
  engine::Ref<engine::Transform> charactor;  // the model; its scale follows the level
  engine::Ref<engine::Animator> charactorAnim;
  engine::Vector4 colorBullet{1, 1, 1, 1};
  bool isDead = false;
  engine::Ref<engine::GameObject> selectedObject;  // read by nothing
  float currentTimeAttack = 0;                     // read by nothing
  float currentHealth = 0, startHealth = 0;
  engine::Ref<engine::Image> healthBar;
  engine::Ref<engine::GameObject> activeHealthBar;
  bool canFire = true;
  float delayFire = 0;  // seconds to the next firing sound
  std::vector<engine::Ref<engine::MeshRenderer>> _skin;
  std::string vfxDeath;  // effect template where a member dies on or smashes a base
  engine::Ref<engine::GameObject> skinTheme1, skinTheme2;
  engine::Ref<engine::MeshRenderer> renderSkinTheme1, renderSkinTheme2;
  bool isX2 = false;     // a level gate changed the member less than 1 s ago
  bool playSfx = false;  // this member carries the squad's firing sound

  /// Skin index handed to every projectile; nothing changes it from 0.
  static std::int32_t currentYears();

  static const ::DataConfig& dataConfig();
  static PlayerController* playerController();
  static BulletPool* bulletPoolInstance();
  static TypeTheme typeTheme();
  float fireRate() const;
  std::int32_t coeffDmg() const;

  /// Shows level currentLv (number, colours, health, projectile values, model scale); with
  /// showeff also the level-change effect.
  void ChangeMatText(std::int32_t currentLv, bool showeff);
  void Dead(TypeDead typeDead);
  /// One volley; see the table in Fire's definition.
  void Fire(Type type);
  /// Slides by −multi along local x over timeAnim seconds (nothing once the board has the squad).
  void ReSort(float timeAnim, float multi);
  /// Walks to a world point in 1 s, then calls action.
  void SetupToPosGoal1(const engine::Vector3& target, engine::TweenCallback action);
  void ChangeFirerate();
  void FireSfx(bool play);
  void SetPlaySfx(bool play) { playSfx = play; }
  void ActiveSkin(int active);

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  /// Fire with the squad's runner `p` already looked up (the shooter's Update has it at hand;
  /// enemy shooters ask every frame while the squad is not yet in battle).
  void FireFor(const PlayerController* p, Type shotType);
  void Launch(engine::Transform* point, bool rear, Type shotType);
  void JoinFighter(engine::GameObject* fighter);
  void SpawnEffect(const std::string& name, const engine::Vector3& position);
};

const char* ToString(Char2048::Type type);
