#pragma once
// The melee unit of the merge board. It is dragged and merged like the shooter (BoardUnit.h); in
// the fight it walks to the nearest enemy and strikes it with the weapon it carries (the weapon's
// own volume deals the damage). Its levels are 3 times a power of two, and the weapon shown
// follows the level.

#include <cstdint>
#include <vector>

#include "game/finish/BoardUnit.h"

namespace engine {
class Animator;
}

class TeammateController : public BoardUnit {
 public:
  enum class TeammateState : std::int32_t { Idle = 0, Run = 1, Attack = 2, Win = 3 };
  static constexpr const char* kKind = "TeammateController";
  /// Weapon models per theme: entry i for level 3 × 2^i, the last one also for every level above.
  static constexpr int kWeaponSteps = 7;

  engine::Ref<engine::Animator> teammateAnim;
  std::vector<engine::Ref<engine::GameObject>> _weaponTheme1, _weaponTheme2;
  TeammateState _currentState = TeammateState::Idle;

  TeammateController() { currentLevel = 3; }

  void Init(std::int32_t Lv, SlotFinish3* sf, MergeChild* f);
  /// Number and, with a colour row, colours, health, size and weapon.
  void ChangeMatText(std::int32_t currentLv, bool showeff) override;
  void ChangeState(TeammateState newState);
  static void Merge(TeammateController* main, TeammateController* sup);
  void GetClosetEnemy();
  /// The weapon entry for `level`, or -1 when the level is not one of the melee steps.
  static int WeaponIndex(std::int32_t level);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;

 protected:
  BoardUnit* SameKind(engine::GameObject* go) const override;
  void LeaveBoard() override;

 private:
  void StateStep();
  /// Stops walking and strikes (contact with an enemy).
  void EngageEnemy();
  void ShowWeapon(int index);
};
