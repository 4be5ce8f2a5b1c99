#pragma once
// What the merge board's two kinds of unit (shooters and melee units) have in common: a level, a
// slot, the board they belong to, their health and looks, and the board's drag rules.
//
// Dragging: while MergeChild::canDrag() is false pressing, dragging and releasing do nothing.
// A press disarms the unit and remembers where it stood; while held it follows the finger over
// the board at height 1; a release outside the board, or over its own slot, puts it back; every
// release arms it. The first contact of an armed unit decides the drop (ResolveBoardContact) and
// disarms it: a merge with an equal unit of its kind, a return to the remembered place from any
// other unit, or a move onto a free slot. An armed unit that touches nothing stays armed where
// it was released, still holding its old slot.
//
// A unit that dies is hidden and leaves its board's list but keeps its slot taken; a unit that is
// merged away frees its slot.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"
#include "engine/math/Math.h"
#include "game/level/DataConfig.h"

namespace engine {
class Collider;
class GameObject;
class Image;
class MeshRenderer;
class NavMeshAgent;
class TextMesh;
class Transform;
}  // namespace engine
class MergeChild;
class PlayerController;
class SlotFinish3;

class BoardUnit : public engine::Behaviour,
                  public engine::IPointerDownHandler,
                  public engine::IDragHandler,
                  public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::MeshRenderer> render;  // takes the level colours; chosen by the character theme
  engine::Ref<engine::TextMesh> textMesh;    // shows the level
  std::int32_t currentLevel = 2;
  engine::Ref<SlotFinish3> slotFinish3;  // the slot the unit holds
  bool canMerge = false;                 // armed: the next contact decides a drop
  engine::Ref<MergeChild> mergeChild;    // the unit's board
  engine::Ref<engine::Transform> target;  // the enemy it is after
  engine::Ref<engine::NavMeshAgent> agent;
  float currentHealth = 0, startHealth = 0;
  engine::Ref<engine::Image> healthBar;
  engine::Ref<engine::GameObject> activeHealthBar;  // hidden until the fight
  engine::Ref<engine::GameObject> mergeEff;         // glow after absorbing another unit
  engine::Ref<engine::Transform> _charactor;        // the body model, scaled by level
  std::string vfxDeath;                             // effect template where the unit dies
  engine::Ref<engine::GameObject> skinTheme1, skinTheme2;
  engine::Ref<engine::MeshRenderer> renderSkinTheme1, renderSkinTheme2;
  engine::Vector3 basePos{0, 0, 0};  // world position when last pressed

  static const ::DataConfig& dataConfig();
  static TypeTheme typeTheme();
  static TypeThemeChar typeThemeChar();
  static const std::vector<ColorConfigByLevel>& colorConfigs();
  static float scaleCoeff();
  static PlayerController* playerController();
  /// The held slot's number, saved with the board; -1 without a slot.
  std::int32_t slotIndex() const;

  /// Shows level currentLv; with showeff also the merge effect.
  virtual void ChangeMatText(std::int32_t currentLv, bool showeff) = 0;

  void ChangeColorSlotFinish();
  void ChangeColorSlotFinishOff();
  void ShowEff();
  void ResetSlot();

  /// Inside the board's bounds (strict; mirrored on a Theme4 board, which is turned round). A unit
  /// without a board, or a board without its markers, holds no point.
  bool InBoard(const engine::Vector3& pos) const;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  /// The fight is on.
  static bool FightOn();
  /// Shows the character theme's skin, hides the other; returns whether the theme is Theme2.
  bool ShowThemeSkin();
  /// Chooses `render` by the character theme.
  void ChooseRender();
  /// The looks of a level row: material colours, and with showeff the merge effect.
  void ApplyRow(const ColorConfigByLevel& row, bool showeff);
  /// Picks the nearest listed enemy under 1000 units and faces it; false (and isWin set) when
  /// the level has no enemy left.
  bool PickNearestEnemy();
  /// Turns toward `point` in the horizontal plane.
  void FaceFlat(const engine::Vector3& point);
  /// The target exists and its object is active.
  bool TargetActive() const;

  /// An enemy bullet or weapon entering the unit's volume; true when it was one of them.
  bool TakeEnemyHit(engine::Collider* other);
  /// The drop rules for a contact that stays: `ownTag` is this kind's tag, `otherTag` the other
  /// kind's.
  void ResolveBoardContact(engine::Collider* other, const char* ownTag, const char* otherTag);
  /// Back to the remembered place, disarmed.
  void ReturnToBase();
  /// main (the unit underneath) doubles its level and glows, sup disappears and frees its slot;
  /// the shop may then offer a unit again, and the merge sound plays.
  static void MergePair(BoardUnit* main, BoardUnit* sup);

  /// The unit of this kind on `go`, or null.
  virtual BoardUnit* SameKind(engine::GameObject* go) const = 0;
  /// Leaves the board's list of this kind.
  virtual void LeaveBoard() = 0;

 private:
  void Die();
};
