/*
 * A shooter moves between Idle, Run, Attack and Win in StateStep, which Update calls before it
 * handles firing. Idle waits for the fight, Run looks for a target, Attack faces it until it goes
 * inactive and then returns to Run, and Win has no way out. Shots and their sound run on two
 * separate timers beside these states. Init and each merge go through ChangeMatText, which derives
 * the combat values from the level.
 */
#include "game/finish/CharFinish1.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"
#include "game/runner/Bullet.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Char2048.h"
#include "game/services/SoundManager.h"

BulletPool* CharFinish1::bulletPoolInstance() { return BulletPool::Instance(); }

void CharFinish1::Init(std::int32_t Lv, std::int32_t coeff, float _fireRate, SlotFinish3* sf, MergeChild* f) {
  fireRate = _fireRate;
  currentLevel = Lv;
  slotFinish3 = sf;
  mergeChild = f;
  coeffDmg = coeff;
  // The renderer and fireRate must be set before ChangeMatText, which colours the one and computes
  // the shot interval from the other.
  ChooseRender();
  ChangeMatText(currentLevel, false);
}

void CharFinish1::ChangeMatText(std::int32_t currentLv, bool showeff) {
  const ::DataConfig& config = dataConfig();
  const ColorConfigByLevel* row = Tuning::FindRow(config, currentLv);
  if (textMesh) textMesh->text = std::to_string(currentLv);
  scaleBullet = Tuning::BulletScale(config, currentLv);
  dmgBase = currentLv;
  // For a level with no row, number, bullet size and damage have already changed, while colours,
  // health and interval keep their earlier values.
  if (!row) return;
  colorBullet = row->color;
  baseFireRate = row->fireRatePerLv;
  // Health is set to the row's full value, so a merge also refills it.
  currentHealth = startHealth = row->health;
  ChangeFirerate();
  if (_charactor) {
    const float k = Tuning::ModelScale(Tuning::RowIndex(config, currentLv));
    _charactor->SetLocalScale({k, k, k});
  }
  ApplyRow(*row, showeff);
}

// A higher total rate shortens the wait: 1 + 1.5 gives 2 seconds between shots, 1 + 4 gives 1
// second.
void CharFinish1::ChangeFirerate() { lastTimeSpawn = 5.0f / (fireRate + baseFireRate); }

void CharFinish1::ChangeState(CharFinish newState) {
  // Repeated requests for the current state end here, so an animation trigger isn't set again
  // every frame.
  if (newState == _currentState) return;
  _currentState = newState;
  const char* trigger = nullptr;
  switch (newState) {
    case CharFinish::Idle: trigger = "MergeIdle"; break;
    case CharFinish::Attack: trigger = "IdleFire"; break;
    case CharFinish::Win: trigger = "Win"; break;
    case CharFinish::Run: break;
  }
  if (trigger && playerAnim) playerAnim->SetTrigger(trigger);
}

void CharFinish1::Start() {
  playerAnim = ShowThemeSkin() ? animTheme2 : animTheme1;
  agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  // The agent stays off while the unit is dragged and placed on the board; StateStep enables it in
  // Run.
  if (agent) agent->SetEnabled(false);
  currentHealth = startHealth;
  if (activeHealthBar) activeHealthBar->SetActive(false);
  // Update counts this down only during the fight, so the first shot comes half a second into it.
  delay = 0.5f;
  ChangeState(CharFinish::Idle);
}

void CharFinish1::Update() {
  StateStep();
  if (!FightOn()) return;
  const float dt = engine::Time::DeltaTime();
  delay -= dt;
  if (delay <= 0) Fire();
  delayFire -= dt;
  if (delayFire < 0) {
    if (playSfx) Kelvana::SoundManager::PlaySfx("fire");
    // The floor limits the sound, not the shots: with an interval of 0.02 seconds it plays at most
    // once per 0.04.
    delayFire = std::max(lastTimeSpawn, 0.04f);
  }
  if (healthBar && startHealth != 0) healthBar->fillAmount = currentHealth / startHealth;
}

void CharFinish1::StateStep() {
  switch (_currentState) {
    case CharFinish::Idle:
      if (mergeChild) mergeChild->CheckMergeSlot(currentLevel);
      if (FightOn()) {
        if (activeHealthBar) activeHealthBar->SetActive(true);
        ChangeState(CharFinish::Run);
      }
      break;
    case CharFinish::Run:
      // This may switch the state to Win, which is why the state is tested again before Attack is
      // entered.
      GetClosetEnemy();
      if (agent) agent->SetEnabled(true);
      // A shooter that has never found an enemy waits in Run.
      if (_currentState == CharFinish::Run && TargetActive()) ChangeState(CharFinish::Attack);
      break;
    case CharFinish::Attack:
      if (TargetActive())
        transform()->LookAt(target->Position());
      else
        ChangeState(CharFinish::Run);
      break;
    case CharFinish::Win: break;
  }
}

void CharFinish1::GetClosetEnemy() {
  if (!PickNearestEnemy()) ChangeState(CharFinish::Win);
}

void CharFinish1::Fire() {
  // Resetting before the null checks means a missing pool or muzzle costs a whole interval instead
  // of a retry every frame.
  delay = lastTimeSpawn;
  BulletPool* pool = bulletPoolInstance();
  if (!pool || !firePos) return;
  Bullet* bullet = pool->bulletPool().Get();
  bullet->Init();
  bullet->SetScaleAndColor(0, colorBullet, firePos->Forward(), firePos->Position(), coeffDmg * dmgBase, scaleBullet,
                           Char2048::Type::Player);
}

void CharFinish1::OnTriggerEnter(engine::Collider* other) { TakeEnemyHit(other); }

// Staying contacts are used because one that began during the drag, while the unit was unarmed,
// must still be seen after the release arms it.
void CharFinish1::OnTriggerStay(engine::Collider* other) { ResolveBoardContact(other, "2048", "Teammate"); }

BoardUnit* CharFinish1::SameKind(engine::GameObject* go) const { return go->GetComponent<CharFinish1>(); }


void CharFinish1::Merge(CharFinish1* main, CharFinish1* sup) { MergePair(main, sup); }

// Reached from both merging and dying; a unit that isn't in the list leaves it unchanged.
void CharFinish1::LeaveBoard() {
  if (!mergeChild) return;
  auto& list = mergeChild->listCharFinish;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const engine::Ref<CharFinish1>& u) { return u.Get() == this; }),
             list.end());
}
