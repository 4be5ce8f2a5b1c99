#pragma once
// The broad phase of the contact step: a uniform grid (a spatial hash, rebuilt every step) that
// lists the pairs of boxes that overlap and could produce a message. Suited to many small movers
// (bullets) among receivers of about their size; items far larger than a cell (track pieces,
// floors) are kept aside and tested against everything.

#include <cstdint>
#include <utility>
#include <vector>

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

  /// Every pair of items whose boxes overlap, whose bodies differ, whose layers meet in
  /// `collidesWith` (one bit mask per layer), and which is a trigger pair or has a dynamic side.
  /// Each pair once, in no particular order, into `out` (cleared first).
  void FindPairs(const std::vector<Item>& items, const uint32_t* collidesWith, std::vector<Candidate>& out);

  /// The cell edge the last call chose.
  float CellSize() const { return cell_; }

 private:
  struct Cell {
    int32_t x, y, z;
  };
  struct Entry {
    Cell cell;
    uint32_t item;
    uint32_t body;
    uint8_t layer;
    uint8_t flags;
  };
  void ChooseCellSize(const std::vector<Item>& items);
  Cell CellOf(const Vector3& p) const;
  int64_t CellCount(uint32_t item) const;

  float cell_ = 1, inverse_ = 1;
  std::vector<float> sample_;
  std::vector<Cell> lo_, hi_;       // per item: its first and last cell
  std::vector<uint32_t> oversize_;  // items covering too many cells
  std::vector<Entry> entries_, sorted_;
  std::vector<uint32_t> buckets_;
};

}  // namespace engine
