#pragma once
// The shooter on a slot of the merge board. It shows its level as a number and in the colours of
// its level, is dragged and merged by the board's rules (BoardUnit.h), and once the fight is on
// turns toward the nearest enemy and fires pooled bullets on its own timer, in every state, along
// whatever way its muzzle faces. It dies when enemy bullets or weapons bring its health to 0; when
// it finds no enemy left it declares the fight won.

#include <cstdint>

#include "game/finish/BoardUnit.h"

namespace engine {
class Animator;
}
class BulletPool;

class CharFinish1 : public BoardUnit {
 public:
  enum class CharFinish : std::int32_t { Idle = 0, Run = 1, Attack = 2, Win = 3 };
  static constexpr const char* kKind = "CharFinish1";

  float scaleBullet = 1;     // size factor of every bullet
  std::int32_t coeffDmg = 1;  // damage coefficient given at Init
  std::int32_t dmgBase = 0;   // the level; a bullet's damage is coeffDmg × dmgBase
  engine::Vector4 colorBullet{1, 1, 1, 1};
  float delay = 0;          // seconds to the next shot
  float lastTimeSpawn = 1;  // seconds between shots
  engine::Ref<engine::Transform> firePos;  // muzzle
  float fireRate = 1;      // given at Init
  float baseFireRate = 0;  // the level row's fireRatePerLv
  engine::Ref<engine::Animator> playerAnim;  // chosen by the character theme at the first frame
  float delayFire = 0;                       // fire-sound throttle
  engine::Ref<engine::Animator> animTheme1, animTheme2;
  CharFinish _currentState = CharFinish::Idle;
  bool playSfx = false;

  static BulletPool* bulletPoolInstance();

  void Init(std::int32_t Lv, std::int32_t coeff, float _fireRate, SlotFinish3* sf, MergeChild* f);
  /// Number, bullet values and, with a colour row, colours, health, size and fire interval.
  void ChangeMatText(std::int32_t currentLv, bool showeff) override;
  void ChangeFirerate();
  void ChangeState(CharFinish newState);
  /// main absorbs sup.
  static void Merge(CharFinish1* main, CharFinish1* sup);
  /// Chooses the nearest enemy, or declares the fight won when none is left.
  void GetClosetEnemy();
  void SetPlaySfx(bool play) { playSfx = play; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;

 protected:
  BoardUnit* SameKind(engine::GameObject* go) const override;
  void LeaveBoard() override;

 private:
  void StateStep();
  void Fire();
};
