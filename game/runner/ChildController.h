#pragma once
// The squad: the object under the runner whose children are the squad members, one row across the
// track, one unit apart. It keeps the list of live members and the 2048 rule (two members of one
// level that touch become one of twice the level), opens a place for a fighter that joins, closes
// the gap a merge leaves, re-packs the row when the count changes, keeps the camera's look-at
// point on the row's centre, gives the firing sound to the strongest member and holds the
// squad-wide fire rate, damage multiplier and shot patterns.
//
// A merge that leaves the squad without an active member loses the level, as a death does.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/level/DataConfig.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine
class Char2048;
class MergeChild;
class PlayerController;
class SlotFinish3;
class FinishController;

class ChildController : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Char2048>> listChar2048s;  // live members in joining order
  float fireRate = 0;  // shots per second
  bool multiShot = false;
  bool spreadShot = false;
  std::vector<engine::Ref<Char2048>> effectedChar;  // read by nothing
  std::string prefabChar;          // template of a new member (add-member gate)
  std::string prefabCharFinish1;   // template of a board shooter
  std::string prefabMeleeFinish1;  // template of a board melee unit
  engine::Ref<engine::Transform> camLookAt;  // follows the row's centre
  std::int32_t currentCount = 0;             // members at the last re-pack
  std::int32_t coeffDmg = 1;                 // projectile damage = level × this
  engine::Ref<engine::ParticleSystem> updateEff;

  static float timeAnim();
  static float fireRateBase();
  static const std::vector<ColorConfigByLevel>& colorConfig();
  static float coeffUpgradeFirerate();
  static std::int32_t coeffDmgBase();
  static std::int32_t coeffDmgUpgrade();
  static PlayerController* playerController();
  static TypeTheme typeTheme();
  static FinishController* finish();

  void Merge(Char2048* c1, Char2048* c2);
  void ReSort2048(float xPos, bool left);
  void ResortAfterMerge(float xPos, bool left);
  void ResortAll();
  void UpdateCamFollow();
  void CheckSfx();
  void UpdateFireRate(int change);
  void UpdateSpreadShot(bool spread);
  void UpdateMultiShot(bool multi);
  void AddChar();
  void UpgradeFirerate();
  void UpgradeDmg();
  /// Walks the members, highest level first, onto the finish board's free slots, each becoming a
  /// board shooter on arrival; members without a slot are hidden. Dragging is allowed once
  /// someone was left out, or with the first arrival.
  void SetupToFinish1();
  /// A board shooter from an arriving member, with the squad's damage multiplier and fire rate.
  void Finish3Reset(const engine::Vector3& pos, std::int32_t lv, SlotFinish3* sf, MergeChild* f);
  /// Board units bought on the home screen: a level-2 shooter or a level-3 melee unit on a
  /// random free slot. Without a free slot nothing is bought (one log line).
  void BuyNewShot();
  void BuyNewMelee();

  /// The goal is reached: every merge whose slide is still running ends at once (the absorbed
  /// member goes, the survivor shows its new level), so no absorbed member still counts or walks
  /// to the board; from now on members' boxes stay off and merge gaps no longer close.
  void SettleMergesAtGoal();

  /// Takes `member` out of the list; false when it was not listed.
  bool Remove(Char2048* member);
  /// Some listed member is active in the scene.
  bool AnyActiveMember() const;

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  /// Moves the listed members that `pick` selects by −multi along local x over `time`.
  template <class Pick>
  void MoveMembers(Pick pick, float multi, float time);
  /// A merge between its start and the end of the absorbed member's slide.
  struct PendingMerge {
    std::uint32_t id;
    engine::Ref<Char2048> main;
    engine::Ref<Char2048> absorbed;
    float gap;
  };
  /// The end of merge `id` (its slide ended, or the goal came first); nothing once it has ended.
  void EndMerge(std::uint32_t id);
  std::vector<PendingMerge> _pendingMerges;
  std::uint32_t _nextMergeId = 1;
  bool _atGoal = false;
  std::vector<Char2048*> _sortScratch;      // the members' order in ResortAll and at the goal, reused
  std::vector<SlotFinish3*> _slotScratch;  // the board's free slots at the goal, reused
  void LoseIfEmpty();
  /// A random free slot of the finish board for a purchase, or null; sets `board`.
  SlotFinish3* BuySlot(MergeChild*& board);
};
