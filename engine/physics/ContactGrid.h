#pragma once
// The broad phase of the contact step: uniform grids (spatial hashes) that list the pairs of boxes
// that overlap and could produce a message. Static items (no body) never pair among themselves:
// they are entered in a grid of their own, kept while none of them changes, that each mover looks
// itself up in (a small mover in one cell), or, while they are few, that each mover is tested
// against one by one. Movers whose layers meet go through a second grid, rebuilt every call, or
// a sweep along one axis while they are few. Items far larger than a cell (track pieces, floors)
// are kept aside and tested against everything.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/BoxColumns.h"
#include "engine/physics/Collider.h"

namespace engine {

class ContactGrid {
 public:
  enum Flags : uint8_t { kTrigger = 1, kDynamic = 2 };
  struct Item {
    Bounds box;
    uint32_t body;  // the same non-zero value for colliders of one body; 0 for static colliders
    uint8_t layer;  // 0..31
    uint8_t flags;
  };
  using Candidate = std::pair<uint32_t, uint32_t>;
  /// What the caller knows it kept of the last call's items.
  enum class Kept : uint8_t {
    Nothing,
    /// The same items in the same order, with the same bodies, layers and flags, and the same
    /// `collidesWith`; only boxes may have moved.
    Layout,
    /// That, and no static item's box has moved either.
    LayoutAndStatics,
  };

  ContactGrid();

  /// Every pair of items whose boxes overlap, whose bodies differ, whose layers meet in
  /// `collidesWith` (one bit mask per layer), and which is a trigger pair or has a dynamic side.
  /// Each pair once, in no particular order, into `out` (cleared first). `kept` lets the call
  /// skip sorting the items by kind and comparing the statics with those it last entered.
  void FindPairs(const std::vector<Item>& items, const uint32_t* collidesWith, std::vector<Candidate>& out,
                 Kept kept = Kept::Nothing);

 private:
  struct Cell {
    int32_t x, y, z;
    bool operator==(const Cell&) const = default;
  };
  // A cell of the static grid and where its entries lie in staticEntries_.
  struct Slot {
    Cell cell;
    uint32_t begin, count;  // count 0: an empty slot
  };
  struct StaticEntry {
    Bounds box;
    uint32_t item;  // into the static list
    uint8_t layer;
    uint8_t flags;
  };
  struct Entry {
    Cell cell;
    uint32_t item;
    uint32_t body;
    uint8_t layer;
    uint8_t flags;
  };

  void SplitItems(const std::vector<Item>& items, const uint32_t* collidesWith);
  bool StaticsUnchanged(const std::vector<Item>& items) const;
  void BuildStaticGrid(const std::vector<Item>& items);
  void MoversAgainstStatics(const std::vector<Item>& items, const uint32_t* collidesWith, std::vector<Candidate>& out);
  void MoversAmongThemselves(const std::vector<Item>& items, const uint32_t* collidesWith, std::vector<Candidate>& out);
  static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
  /// The slot of cell `c` in the static grid, or kNoSlot.
  uint32_t FindSlot(const Cell& c) const;
  float MedianSize(const std::vector<Item>& items, const std::vector<uint32_t>& which);
  Cell CellOf(const Vector3& p, float inverse) const;

  // This call's items by kind (indices into the caller's list).
  std::vector<uint32_t> statics_, movers_, meeting_;  // meeting_: movers whose layer meets a mover's
  bool splitValid_ = false;  // the lists above were made by the last call

  // Statics, kept entered in their cells while none of them changes (most of a level stands still).
  std::vector<Item> staticItems_;    // as last entered
  std::vector<Cell> staticLo_;       // per static: the first cell of its entry range
  std::vector<uint32_t> oversizeStatics_;  // statics covering too many cells, tested against every mover
  std::vector<uint8_t> staticOversized_;
  std::vector<StaticEntry> staticEntries_, sortedStatics_;
  std::vector<Slot> slots_;
  std::vector<Cell> entryCells_;
  uint32_t slotMask_ = 0;
  float staticInverse_ = 1;
  float reach_ = 0;  // statics' entries start this far below their box: the largest small mover
  BoxColumns staticColumns_;  // few statics: these instead of the cells
  std::vector<uint32_t> columnOrder_;  // the static (into the static list) in each place of the columns
  bool staticsInColumns_ = false;
  bool staticsValid_ = false;

  // Movers among themselves: a grid of their boxes, rebuilt every call, or a sweep while few.
  std::vector<float> sample_;
  std::vector<Cell> lo_, hi_;       // per item: its first and last cell
  std::vector<uint32_t> oversize_;  // items covering too many cells
  std::vector<Entry> entries_, sorted_;
  std::vector<uint32_t> buckets_;
};

}  // namespace engine
