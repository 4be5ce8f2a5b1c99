#pragma once
// The merge board: the grid of slots in the finish area on which the player's board units stand
// before and during the final fight. It sits on the finish area's root, beside the
// FinishController. It numbers its slots, rebuilds the units saved in the profile and the level's
// preset units when the level loads, lights the slots of units that have a merge partner, and
// holds the one flag that allows dragging. The drag and merge rules are the units' own
// (BoardUnit.h).
//
// A saved unit refers to its slot by position in freeList. A save made on a board with more slots
// can name a position this board does not have: such a unit takes the first still-free slot, or,
// with none free, is left out with one log line. The restore always ends with dragging off.
//
// Units are children of the gameplay object, not of the board; the lists hold references only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CharFinish1;
class ChildController;
class SlotFinish3;
class TeammateController;

class MergeChild : public engine::Behaviour {
 public:
  std::vector<engine::Ref<SlotFinish3>> mergeChild;  // the board's slots, in slot order
  std::vector<engine::Ref<SlotFinish3>> freeList;    // slots free at start; saved units and buys use it
  std::vector<engine::Ref<CharFinish1>> listCharFinish;            // shooters, in order of creation
  std::vector<engine::Ref<TeammateController>> listTeammateFinish;  // melee units, likewise
  // Preset units of the level template: (position in freeList, level) at equal positions.
  std::vector<std::int32_t> listIndexChar, levelChar;
  std::vector<std::int32_t> listIndexTeammate, levelTeammate;
  engine::Ref<engine::GameObject> mergeGroup;  // parent of the slots; unset: the board's own object
  engine::Ref<ChildController> childController;
  std::string prefabMeleeFinish1;  // template of a melee unit
  std::string prefabCharFinish1;   // template of a shooter
  // Board bounds: only world x of the X pair and world z of the Z pair are read.
  engine::Ref<engine::Transform> bounderXMax, bounderXMin, bounderZMax, bounderZMin;

  /// The squad has been moved onto the board: the row is no longer laid out, merges no longer
  /// pick the central member, and board units may be dragged.
  static bool canDrag();
  static void SetcanDrag(bool value);

  /// Rebuilds the saved and preset melee units, and the shooters.
  void StartInstantMelee();
  void StartInstantChar();
  /// Lights the slots of the shooters of level levelGun when there are two or more, else
  /// unlights them.
  void CheckMergeSlot(std::int32_t levelGun);
  /// The same for melee units.
  void CheckMergeMeleeSlot(std::int32_t levelGun);
  /// Some slot of freeList is free.
  bool AnyFreeSlot() const;

  /// A board unit from `templ` as a child of the gameplay object, standing at `at`, turned round
  /// when faceBack. Null, with one log line, when the template is unknown or has no U.
  template <class U>
  static U* SpawnUnit(const std::string& templ, const engine::Vector3& at, bool faceBack);

  /// A new board starts with dragging off.
  void Awake() override;
  void Start() override;

 private:
  static engine::GameObject* SpawnObject(const std::string& templ, const engine::Vector3& at, bool faceBack);
  static void DropObject(engine::GameObject* go, const std::string& templ, const char* kind);
  /// The slot a restored unit takes for `position` in freeList (see the header comment).
  SlotFinish3* RestoreSlot(std::int32_t position, const char* what);
};

template <class U>
U* MergeChild::SpawnUnit(const std::string& templ, const engine::Vector3& at, bool faceBack) {
  engine::GameObject* go = SpawnObject(templ, at, faceBack);
  if (!go) return nullptr;
  U* unit = go->template GetComponentInChildren<U>(true);
  if (!unit) DropObject(go, templ, U::kKind);
  return unit;
}
