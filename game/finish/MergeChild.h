#pragma once
// The merge board. Only what the run's squad reads of it is here so far (its slots and the
// static canDrag flag); buying, merging and restoring board units come with the merge board.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SlotFinish3;

class MergeChild : public engine::Behaviour {
 public:
  std::vector<engine::Ref<SlotFinish3>> mergeChild;  // the board's slots, in slot order
  std::vector<engine::Ref<SlotFinish3>> freeList;    // slots that may take a bought unit

  /// The squad has been moved onto the board: the row is no longer laid out, merges no longer
  /// pick the central member, and board units may be dragged.
  static bool canDrag();
  static void SetcanDrag(bool value);

  /// A new board starts with dragging off.
  void Awake() override;
};
