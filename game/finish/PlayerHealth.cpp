/*
 * Runs a stationary fighter as a small state machine stepped once per frame by Update. Idle waits
 * for the runner's charIsAttack flag, Run picks a target and moves on to Attack in the same step,
 * and Attack keeps turning toward the target until it goes inactive, which leads back to Run.
 * Start has to find the fighter first, because health, health bar and animator are all reached
 * through playerAnim. Damage arrives separately, through trigger contacts.
 */
#include "game/finish/PlayerHealth.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/finish/FinishTargeting.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/PlayerController.h"
#include "game/runner/Weapon.h"

namespace {
/// Enemies this far away or farther are never chosen.
constexpr float kEnemyRange = 2000;

PlayerController* Runner() {
  Kelvana::Gameplay* g = Kelvana::Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}
}  // namespace

bool PlayerHealth::TargetActive() const { return target && target->gameObject()->ActiveInHierarchy(); }

void PlayerHealth::FaceTarget() {
  if (target) finish::FaceFlat(transform(), target->Position());
}

void PlayerHealth::ChangeState(PlayerState newState) {
  // Asking for the current state again must not fire its animation trigger a second time.
  if (newState == _currentState) return;
  _currentState = newState;
  const char* trigger = "MergeIdle";
  switch (newState) {
    case PlayerState::Idle: trigger = "MergeIdle"; break;
    case PlayerState::Run: trigger = "Run"; break;
    case PlayerState::Attack: trigger = "IdleFire"; break;
  }
  if (playerAnim && playerAnim->charactorAnim) playerAnim->charactorAnim->SetTrigger(trigger);
}

void PlayerHealth::Start() {
  playerAnim = gameObject()->GetComponent<Char2048>();
  agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  if (agent) agent->SetEnabled(false);
}

void PlayerHealth::Update() {
  PlayerController* runner = Runner();
  switch (_currentState) {
    case PlayerState::Idle:
      if (!runner || !runner->charIsAttack) return;
      if (playerAnim && playerAnim->activeHealthBar) playerAnim->activeHealthBar->SetActive(true);
      ChangeState(PlayerState::Run);
      return;
    case PlayerState::Run:
      GetClosetEnemy();
      ChangeState(PlayerState::Attack);
      return;
    case PlayerState::Attack:
      FaceTarget();
      if (!TargetActive()) ChangeState(PlayerState::Run);
      return;
  }
}

void PlayerHealth::GetClosetEnemy() {
  Kelvana::Level* level = Kelvana::Level::Instance();
  if (!level || !finish::AnyLive(level->listEnemy)) {
    if (PlayerController* runner = Runner()) runner->isWin = true;
    ChangeState(PlayerState::Idle);
  } else if (engine::Transform* nearest = finish::Nearest(level->listEnemy, transform()->Position(), kEnemyRange)) {
    // When enemies live but none is in range, the previous target stays. If that one is missing or
    // inactive, Update alternates between Run and Attack, so the search repeats every second
    // frame.
    target = nearest;
  }
  FaceTarget();
}

void PlayerHealth::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other->gameObject();
  float damage = 0;
  if (go->CompareTag("Bullet")) {
    Bullet* bullet = go->GetComponent<Bullet>();
    // Bullets of any other type pass through without effect.
    if (!bullet || bullet->typeBullet != TypeBullet::EnemyBullet) return;
    bullet->ReturnToPool();
    damage = static_cast<float>(bullet->damage);
  } else if (go->CompareTag("EnemyWeapon")) {
    if (Weapon* weapon = go->GetComponent<Weapon>()) damage = weapon->enemyMeleeDame;
    // With its box off, the weapon cannot hit again until something switches the box back on.
    if (auto* weaponBox = go->GetComponent<engine::BoxCollider>()) weaponBox->enabled = false;
  } else {
    return;
  }
  if (playerAnim) {
    playerAnim->currentHealth -= damage;
    // Exactly zero counts as dead: 5 health minus 5 damage hides the fighter.
    if (playerAnim->currentHealth <= 0) gameObject()->SetActive(false);
  }
  if (go->CompareTag("Bullet")) go->SetActive(false);
}
