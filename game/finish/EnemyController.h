#pragma once
// An enemy of the finish battle: a Char2048 of kind EnemyShoot or EnemyMelee driven by this
// controller. It sleeps until the fight starts (its body volume off, so run-phase bullets pass),
// then picks the nearest board unit, melee units first, and either stands and shoots at it or
// walks to it and strikes. When no board unit is left it flags the loss.
//
// A target that has gone (destroyed, or never found) counts as inactive: the enemy goes back to
// choosing and gives its agent no destination.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CapsuleCollider;
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace engine
class Char2048;

class EnemyController : public engine::Behaviour {
 public:
  enum class EnemyState : std::int32_t { Idle = 0, Run = 1, Attack = 2 };

  engine::Ref<Char2048> enemyAnim;  // the enemy's own fighter; found at the first frame
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::CapsuleCollider> box;  // the body volume; off until the fight
  std::string vfxDeath;
  EnemyState _currentState = EnemyState::Idle;

  void ChangeState(EnemyState newState);
  /// Chooses the nearest board unit (melee units first), or flags the loss when none is left.
  void GetClosetPlayer();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;

 private:
  bool Melee() const;
  bool TargetActive() const;
  void FaceTarget();
  /// Contact with a board unit or squad member: stop and fight.
  void Engage(engine::Collider* other);
  void DeathCheck();
};
