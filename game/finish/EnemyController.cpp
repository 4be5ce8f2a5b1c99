/*
 * Each enemy cycles through Idle, Run and Attack during the finish fight. Run picks a board unit;
 * a melee enemy then walks until a trigger contact calls Engage, while a ranged one goes straight
 * to Attack. Attack returns to Run when the target goes inactive, and Run with no live unit left
 * marks the player as having lost and falls back to Idle. Health is kept in the Char2048 component
 * found in Start, so hits cost nothing when that component is absent.
 */
#include "game/finish/EnemyController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/DeathEffect.h"
#include "game/finish/FinishController.h"
#include "game/finish/FinishTargeting.h"
#include "game/finish/MergeChild.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/runner/PlayerController.h"
#include "game/runner/Weapon.h"

namespace {
using Kelvana::Gameplay;

/// Board units this far away or farther are never chosen.
constexpr float kUnitRange = 1000;

PlayerController* Runner() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

// The board component sits on the finish controller's object. A missing link on the way gives
// null, which GetClosetPlayer treats like a board with no units left.
MergeChild* Board() {
  Gameplay* g = Gameplay::Instance();
  FinishController* f = g ? g->finishController.Get() : nullptr;
  return f ? f->gameObject()->GetComponent<MergeChild>() : nullptr;
}
}  // namespace

// An enemy without a Char2048 counts as ranged.
bool EnemyController::Melee() const { return enemyAnim && enemyAnim->type == Char2048::Type::EnemyMelee; }

bool EnemyController::TargetActive() const { return target && target->gameObject()->ActiveInHierarchy(); }

void EnemyController::FaceTarget() {
  if (target) finish::FaceFlat(transform(), target->Position());
}

void EnemyController::ChangeState(EnemyState newState) {
  // Engage asks for Attack on every staying contact; without this return the attack trigger would
  // be set again each time.
  if (newState == _currentState) return;
  _currentState = newState;
  const char* trigger = nullptr;
  switch (newState) {
    case EnemyState::Idle: trigger = "MergeIdle"; break;
    case EnemyState::Run: trigger = Melee() ? "Run" : nullptr; break;
    case EnemyState::Attack: trigger = Melee() ? "EnemyAttack" : "IdleFire"; break;
  }
  if (trigger && enemyAnim && enemyAnim->charactorAnim) enemyAnim->charactorAnim->SetTrigger(trigger);
}

void EnemyController::Start() {
  enemyAnim = gameObject()->GetComponent<Char2048>();
  agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  box = gameObject()->GetComponent<engine::CapsuleCollider>();
  // Triggers need this collider, so it stays off until the fight starts and Update enables it.
  if (box) box->enabled = false;
}

void EnemyController::Update() {
  PlayerController* runner = Runner();
  switch (_currentState) {
    case EnemyState::Idle:
      if (!runner || !runner->charIsAttack) return;
      if (box) box->enabled = true;
      if (enemyAnim && enemyAnim->activeHealthBar) enemyAnim->activeHealthBar->SetActive(true);
      ChangeState(EnemyState::Run);
      return;
    case EnemyState::Run:
      GetClosetPlayer();
      if (_currentState == EnemyState::Idle) return;  // nothing left to fight
      // Engage stops the agent on contact, so it must be released here or a melee enemy would
      // never walk to its next target.
      if (agent) agent->isStopped = false;
      if (Melee()) {
        // The destination is renewed every frame because the target may move.
        if (agent && TargetActive()) agent->SetDestination(target->Position());
        return;
      }
      // No target check is needed here, since Attack goes back to Run by itself when the target is
      // inactive.
      ChangeState(EnemyState::Attack);
      return;
    case EnemyState::Attack:
      FaceTarget();
      if (!TargetActive()) ChangeState(EnemyState::Run);
      return;
  }
}

void EnemyController::GetClosetPlayer() {
  MergeChild* board = Board();
  engine::Transform* chosen = nullptr;
  const engine::Vector3 here = transform()->Position();
  // Melee units draw enemies away from shooters: with a teammate 50 units away and a shooter 5
  // away, the teammate is chosen. Shooters are considered only once no teammate is live.
  if (board && finish::AnyLive(board->listTeammateFinish)) {
    chosen = finish::Nearest(board->listTeammateFinish, here, kUnitRange);
  } else if (board && finish::AnyLive(board->listCharFinish)) {
    chosen = finish::Nearest(board->listCharFinish, here, kUnitRange);
  } else {
    if (PlayerController* runner = Runner()) runner->isLose = true;
    ChangeState(EnemyState::Idle);
  }
  // When all live units are out of range nothing is chosen, and the earlier target stays.
  if (chosen) target = chosen;
  FaceTarget();
}

// Contact with either kind of board unit starts the attack, even if it isn't the chosen target.
// The target is left as it was, so Attack goes on facing that one.
void EnemyController::Engage(engine::Collider* other) {
  engine::GameObject* go = other->gameObject();
  if (!go->CompareTag("2048") && !go->CompareTag("Teammate")) return;
  if (agent) agent->isStopped = true;
  ChangeState(EnemyState::Attack);
}

void EnemyController::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* go = other->gameObject();
  if (go->CompareTag("Bullet")) {
    Bullet* bullet = go->GetComponent<Bullet>();
    // Bullets of the enemy side pass through without effect.
    if (bullet && bullet->typeBullet == TypeBullet::PlayerBullet) {
      bullet->ReturnToPool();
      if (enemyAnim) enemyAnim->currentHealth -= static_cast<float>(bullet->damage);
      DeathCheck();
      go->SetActive(false);
    }
  }
  Engage(other);
  if (go->CompareTag("TeammateWeapon")) {
    if (Weapon* weapon = go->GetComponent<Weapon>(); weapon && enemyAnim) enemyAnim->currentHealth -= weapon->teammateDame;
    DeathCheck();
    // One swing must not count again on a later contact, so the weapon's box is switched off after
    // the hit.
    if (auto* weaponBox = go->GetComponent<engine::BoxCollider>()) weaponBox->enabled = false;
  }
}

// Run clears isStopped when it looks for a new target; a contact that still lasts then stops the
// enemy and puts it back into Attack.
void EnemyController::OnTriggerStay(engine::Collider* other) { Engage(other); }

void EnemyController::DeathCheck() {
  // The active check keeps a second hit on a dead enemy from playing the effect again.
  if (!enemyAnim || enemyAnim->currentHealth > 0 || !gameObject()->ActiveSelf()) return;
  finish::SpawnDeathEffect(vfxDeath, transform()->Position());
  gameObject()->SetActive(false);
  if (Kelvana::Level* level = Kelvana::Level::Instance()) {
    auto& list = level->listEnemy;
    engine::Transform* self = transform();
    // Removal from the level's list is what lets the board units find no live enemy and declare
    // the win.
    list.erase(std::remove_if(list.begin(), list.end(), [self](const engine::Ref<engine::Transform>& t) { return t.Get() == self; }),
               list.end());
  }
}
