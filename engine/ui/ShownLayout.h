#pragma once
// The shown part of one root canvas's layout, kept as a flat list (parents first) so that the
// layout step of a frame does not walk the hierarchy again: it replays the list, working every
// rect out afresh from the fields, so a change of anchors, pivot or size is seen as on a walk.
//
// The list holds every element the walk syncs and every child of one that it leaves (hidden, or
// not laid out). It is trusted while no object has gone and no rect transform has been made since
// it was recorded (ObjectTable::Departures(), RectTransform::MadeInRun()): every object in it is
// still alive and one that was not laid out still is not. The replay checks the rest as it goes:
// every object in it keeps its parent, every element its active flag, and every synced element
// its number of children. Then each synced element has exactly the children it had, the same ones shown, which
// catches a re-parenting and a screen switched on or off. Anything else walks the hierarchy again
// and records it anew.

#include <cstdint>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class ShownLayout {
 public:
  /// Syncs the active elements at and below `root`, a root canvas covering `rootRect`;
  /// `rectsMade` is RectTransform::MadeInRun() now (the layout pass has it at hand).
  void Sync(Transform* root, const Rect& rootRect, uint64_t rectsMade);
  /// Drops the list: the next Sync walks the hierarchy (after a layout that synced everything).
  void Forget() { recorded_ = false; }

 private:
  /// What the walk does with an object: syncs it, or leaves it because it is hidden or because it
  /// is not laid out (then whether it is active makes no difference: pooled 3D objects below a
  /// scene's canvas come and go all the time).
  enum class Kind : uint8_t { Synced, Hidden, NotLaidOut };
  struct Entry {
    Transform* node;
    GameObject* object;
    RectTransform* rt;    // null when not laid out
    uint32_t parent;      // index of the parent's entry (0 for the root itself)
    uint32_t childCount;  // of a synced element, when recorded
    Kind kind;
    Rect rect;            // of a synced element with children: what it offers them this pass,
    Vector2 size;         // and that rect's size
  };
  /// Records which elements a walk of what is shown syncs.
  void Record(Transform* root, RectTransform* rootRt, uint64_t rectsMade);
  void RecordChildren(uint32_t index);
  /// Syncs the recorded elements; false (part done) once the hierarchy is found changed.
  bool Replay(const Rect& rootRect);

  std::vector<Entry> entries_;
  // ObjectTable::Departures() and RectTransform::MadeInRun() when recorded.
  uint64_t departuresAt_ = 0;
  uint64_t rectsMadeAt_ = 0;
  bool recorded_ = false;
  // Room for a game's screens from the first record, so a screen shown late in the run does not
  // grow the list mid-run.
  static constexpr size_t kEntriesReserved = 512;
};

}  // namespace engine
