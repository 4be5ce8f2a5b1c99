/*
 * Drives a melee unit from the merge board into the fight. Each Update refreshes the health bar
 * and runs one state step: Idle looks for merges until the fight is on, Run walks toward the
 * nearest enemy, and Attack faces it until it goes inactive. Touching an enemy switches to Attack
 * from whatever state the unit is in, and Win follows when no enemy can be picked. Level changes
 * go through ChangeMatText, which resets everything that depends on the level.
 */
#include "game/finish/TeammateController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"
#include "game/finish/MergeChild.h"
#include "game/finish/SlotFinish3.h"

void TeammateController::Init(std::int32_t Lv, SlotFinish3* sf, MergeChild* f) {
  currentLevel = Lv;
  ChooseRender();
  slotFinish3 = sf;
  mergeChild = f;
  ChangeMatText(currentLevel, false);
}

int TeammateController::WeaponIndex(std::int32_t level) {
  // The highest step is 3 << 6 = 192. Level 12 gives 2, level 384 gives 6, and level 5 gives -1.
  const std::int32_t top = 3 << (kWeaponSteps - 1);
  if (level > top) return kWeaponSteps - 1;
  for (int i = 0; i < kWeaponSteps; ++i)
    if (level == (3 << i)) return i;
  return -1;
}

void TeammateController::ChangeMatText(std::int32_t currentLv, bool showeff) {
  const ::DataConfig& config = dataConfig();
  const ColorConfigByLevel* row = Tuning::FindRow(config, currentLv);
  if (textMesh) textMesh->text = std::to_string(currentLv);
  // Without a row only the number changes; health, size and weapon stay as they were.
  if (!row) return;
  // A new level also refills health completely.
  currentHealth = startHealth = row->health;
  if (_charactor) {
    const float k = Tuning::MeleeModelScale(Tuning::RowIndex(config, currentLv));
    _charactor->SetLocalScale({k, k, k});
  }
  // At -1 the weapon already shown stays.
  if (const int i = WeaponIndex(currentLv); i >= 0) ShowWeapon(i);
  ApplyRow(*row, showeff);
}

void TeammateController::ShowWeapon(int index) {
  const auto& weapons = typeThemeChar() == TypeThemeChar::Theme2 ? _weaponTheme2 : _weaponTheme1;
  // Shows at most one weapon; an index past the end of the list hides them all.
  for (size_t k = 0; k < weapons.size(); ++k)
    if (weapons[k]) weapons[k]->SetActive(static_cast<int>(k) == index);
}

void TeammateController::ChangeState(TeammateState newState) {
  if (newState == _currentState) return;
  _currentState = newState;
  const char* trigger = "MergeIdle";
  switch (newState) {
    case TeammateState::Idle: trigger = "MergeIdle"; break;
    case TeammateState::Run: trigger = "Run"; break;
    case TeammateState::Attack: trigger = "TeammateAttack"; break;
    case TeammateState::Win: trigger = "Win"; break;
  }
  if (teammateAnim) teammateAnim->SetTrigger(trigger);
}

void TeammateController::Start() {
  ShowThemeSkin();
  agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  // Navigation stays off while the unit stands on the board; the Run state switches it on.
  if (agent) agent->SetEnabled(false);
}

void TeammateController::Update() {
  // The test avoids dividing by zero before a level row has supplied health.
  if (healthBar && startHealth != 0) healthBar->fillAmount = currentHealth / startHealth;
  StateStep();
}

void TeammateController::StateStep() {
  switch (_currentState) {
    case TeammateState::Idle:
      if (mergeChild) mergeChild->CheckMergeMeleeSlot(currentLevel);
      if (FightOn()) {
        if (activeHealthBar) activeHealthBar->SetActive(true);
        ChangeState(TeammateState::Run);
      }
      break;
    case TeammateState::Run:
      GetClosetEnemy();
      // GetClosetEnemy may just have switched to Win, and then the unit must not start walking.
      if (_currentState != TeammateState::Run || !agent) break;
      agent->SetEnabled(true);
      // EngageEnemy stops the agent, so returning from Attack to Run has to release it.
      agent->isStopped = false;
      // Without a target there is nowhere to walk: the unit waits.
      if (target) agent->SetDestination(target->Position());
      break;
    case TeammateState::Attack:
      if (target) FaceFlat(target->Position());
      if (!TargetActive()) ChangeState(TeammateState::Run);
      break;
    case TeammateState::Win: break;
  }
}

void TeammateController::GetClosetEnemy() {
  if (!PickNearestEnemy()) ChangeState(TeammateState::Win);
}

void TeammateController::EngageEnemy() {
  if (agent) agent->isStopped = true;
  ChangeState(TeammateState::Attack);
}

void TeammateController::OnTriggerEnter(engine::Collider* other) {
  if (other->gameObject()->CompareTag("Enemy")) {
    EngageEnemy();
    return;
  }
  TakeEnemyHit(other);
}

void TeammateController::OnTriggerStay(engine::Collider* other) {
  // Repeating the check during contact matters after a target is lost: a unit still touching
  // another enemy goes from Run straight back to Attack.
  if (other->gameObject()->CompareTag("Enemy")) {
    EngageEnemy();
    return;
  }
  ResolveBoardContact(other, "Teammate", "2048");
}

BoardUnit* TeammateController::SameKind(engine::GameObject* go) const { return go->GetComponent<TeammateController>(); }


void TeammateController::Merge(TeammateController* main, TeammateController* sup) { MergePair(main, sup); }

void TeammateController::LeaveBoard() {
  if (!mergeChild) return;
  // Removes every entry that points to this unit and keeps the others in order.
  auto& list = mergeChild->listTeammateFinish;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const engine::Ref<TeammateController>& u) { return u.Get() == this; }),
             list.end());
}
