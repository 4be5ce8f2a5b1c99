#include "engine/physics/ContactGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/InsertionSort.h"

namespace engine {
namespace {

// Cell coordinates stay well inside int32 (and a cell count, their product, inside int64) however
// far out a finite box lies; items beyond the range share clamped edge cells, which costs speed
// there, never a pair (the boxes themselves are compared before a pair is listed).
constexpr float kCellRange = 1 << 19;
// An item covering more cells than this is tested against every item instead of being entered.
constexpr int64_t kMaxCellsPerItem = 512;
// Movers whose layers meet, up to this many, are paired by a sweep instead of a grid.
constexpr size_t kSweptMovers = 16;
// Statics up to this many are tested against each mover one by one instead of through cells.
constexpr size_t kColumnStatics = BoxColumns::kCapacity;

constexpr uint8_t kFlagged = ContactGrid::kTrigger | ContactGrid::kDynamic;

uint32_t Hash(int32_t x, int32_t y, int32_t z) {
  return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(z) * 83492791u;
}

bool Overlap(const Bounds& a, const Bounds& b) {
  return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) & (a.max.y >= b.min.y) &
         (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
}

uint32_t SlotHash(int32_t x, int32_t y, int32_t z) {
  // Neighbouring cells must not fill neighbouring slots (probes would run long on a dense row).
  return (static_cast<uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<uint32_t>(y) * 0x85EBCA77u) ^
         (static_cast<uint32_t>(z) * 0xC2B2AE3Du);
}

bool SameBox(const Bounds& a, const Bounds& b) {
  return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x && a.max.y == b.max.y &&
         a.max.z == b.max.z;
}

bool Wanted(const ContactGrid::Item& a, const ContactGrid::Item& b, const uint32_t* collidesWith) {
  return a.body != b.body && ((collidesWith[a.layer] >> b.layer) & 1u) &&
         ((a.flags | b.flags) & (ContactGrid::kTrigger | ContactGrid::kDynamic));
}

}  // namespace

ContactGrid::ContactGrid() {
  // The movers' grid may first be needed late in a run, once the movers outgrow the sweep:
  // room for a busy level's movers from the start keeps its first use from growing every buffer
  // mid-run (its buffers then grow as they always did).
  constexpr size_t kItems = 1024, kEntries = 2048;
  sample_.reserve(512);
  columnOrder_.reserve(kColumnStatics);
  lo_.reserve(kItems);
  hi_.reserve(kItems);
  oversize_.reserve(64);
  entries_.reserve(kEntries);
  sorted_.reserve(kEntries);
  buckets_.reserve(kEntries * 2 + 1);
}

inline ContactGrid::Cell ContactGrid::CellOf(const Vector3& p, float inverse) const {
  // Clamped first, then floored by truncating and stepping down below zero: the same cell as
  // floor-then-clamp (the range's ends are whole), without a call into the maths library.
  auto axis = [inverse](float v) {
    const float c = std::clamp(v * inverse, -kCellRange, kCellRange);
    const int32_t t = static_cast<int32_t>(c);
    return t - static_cast<int32_t>(c < static_cast<float>(t));
  };
  return {axis(p.x), axis(p.y), axis(p.z)};
}

float ContactGrid::MedianSize(const std::vector<Item>& items, const std::vector<uint32_t>& which) {
  // A sample is enough for a median.
  std::vector<float>& sample = sample_;
  sample.clear();
  const size_t stride = std::max<size_t>(1, which.size() / 512);
  for (size_t k = 0; k < which.size(); k += stride) {
    const Vector3 size = items[which[k]].box.max - items[which[k]].box.min;
    sample.push_back(std::max({size.x, size.y, size.z}));
  }
  auto mid = sample.begin() + static_cast<long>(sample.size() / 2);
  std::nth_element(sample.begin(), mid, sample.end());
  return *mid;
}

void ContactGrid::FindPairs(const std::vector<Item>& items, const uint32_t* collidesWith, std::vector<Candidate>& out,
                            Kept kept) {
  out.clear();
  if (!splitValid_) kept = Kept::Nothing;
  splitValid_ = false;
  if (items.size() < 2) return;
  // Statics never pair among themselves; they stand in a grid of their own, entered again only
  // when one of them changes. Movers look themselves up in it, and only movers whose layers meet
  // go through a grid of movers (bullets, which ignore each other, never do).
  if (kept == Kept::Nothing) SplitItems(items, collidesWith);
  splitValid_ = true;
  if (!statics_.empty() && !movers_.empty()) {
    if (!staticsValid_ || (kept != Kept::LayoutAndStatics && !StaticsUnchanged(items))) BuildStaticGrid(items);
    MoversAgainstStatics(items, collidesWith, out);
  }
  if (meeting_.size() >= 2) MoversAmongThemselves(items, collidesWith, out);
}

void ContactGrid::SplitItems(const std::vector<Item>& items, const uint32_t* collidesWith) {
  statics_.clear();
  movers_.clear();
  meeting_.clear();
  uint32_t moverLayers = 0;
  for (uint32_t i = 0; i < items.size(); ++i) {
    if (items[i].body == 0) {
      statics_.push_back(i);
    } else {
      movers_.push_back(i);
      moverLayers |= 1u << items[i].layer;
    }
  }
  for (const uint32_t i : movers_)
    if (collidesWith[items[i].layer] & moverLayers) meeting_.push_back(i);
}

bool ContactGrid::StaticsUnchanged(const std::vector<Item>& items) const {
  if (staticItems_.size() != statics_.size()) return false;
  for (size_t k = 0; k < statics_.size(); ++k) {
    const Item &now = items[statics_[k]], &was = staticItems_[k];
    if (now.layer != was.layer || now.flags != was.flags || !SameBox(now.box, was.box)) return false;
  }
  return true;
}

void ContactGrid::BuildStaticGrid(const std::vector<Item>& items) {
  const size_t n = statics_.size();
  staticItems_.resize(n);
  for (size_t k = 0; k < n; ++k) staticItems_[k] = items[statics_[k]];
  staticsValid_ = true;
  staticsInColumns_ = n <= kColumnStatics;
  if (staticsInColumns_) {
    // Entered in order along the axis the statics spread furthest on (a level runs along its
    // track), so each group of four lies close together and a mover passes over the groups far
    // from it.
    Vector3 lo(Physics::Infinity), hi(-Physics::Infinity);
    for (const Item& st : staticItems_) {
      lo = glm::min(lo, st.box.min);
      hi = glm::max(hi, st.box.max);
    }
    const Vector3 spread = hi - lo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    columnOrder_.resize(n);
    for (uint32_t k = 0; k < n; ++k) columnOrder_[k] = k;
    std::sort(columnOrder_.begin(), columnOrder_.end(), [&](uint32_t a, uint32_t b) {
      const float ka = staticItems_[a].box.min[axis], kb = staticItems_[b].box.min[axis];
      return ka != kb ? ka < kb : a < b;
    });
    staticColumns_.Clear();
    for (const uint32_t k : columnOrder_) {
      const Item& st = staticItems_[k];
      staticColumns_.Add(st.box, st.body, 1u << st.layer, st.flags & kFlagged);
    }
    return;
  }
  // Cells of about the median static: a receiver covers a few, a small mover's cell holds few
  // entries, and a rebuild stays cheap. A mover no larger than `reach_` looks in the one cell of
  // its lowest corner, so each static is entered from that far below its box.
  const float cell = std::clamp(MedianSize(items, statics_), 1e-3f, 1e6f);
  staticInverse_ = 1.0f / cell;
  reach_ = cell * 0.25f;
  staticLo_.resize(n);
  staticOversized_.resize(n);
  oversizeStatics_.clear();
  entryCells_.clear();
  staticEntries_.clear();
  for (uint32_t k = 0; k < n; ++k) {
    const Bounds& box = staticItems_[k].box;
    const Cell lo = CellOf(box.min - Vector3(reach_), staticInverse_), hi = CellOf(box.max, staticInverse_);
    staticLo_[k] = lo;
    const int64_t cells = (int64_t{hi.x} - lo.x + 1) * (int64_t{hi.y} - lo.y + 1) * (int64_t{hi.z} - lo.z + 1);
    staticOversized_[k] = cells > kMaxCellsPerItem;
    if (staticOversized_[k]) {
      oversizeStatics_.push_back(k);
      continue;
    }
    for (int32_t x = lo.x; x <= hi.x; ++x)
      for (int32_t y = lo.y; y <= hi.y; ++y)
        for (int32_t z = lo.z; z <= hi.z; ++z) {
          entryCells_.push_back({x, y, z});
          staticEntries_.push_back({box, k, staticItems_[k].layer, staticItems_[k].flags});
        }
  }
  // Open addressing on the cells: count each cell's entries, lay the cells out one after another,
  // then place the entries.
  const size_t m = entryCells_.size();
  size_t slotCount = 16;
  while (slotCount < m * 2) slotCount *= 2;
  slotMask_ = static_cast<uint32_t>(slotCount - 1);
  slots_.assign(slotCount, Slot{{0, 0, 0}, 0, 0});
  for (const Cell& c : entryCells_) {
    uint32_t i = SlotHash(c.x, c.y, c.z) & slotMask_;
    while (slots_[i].count && !(slots_[i].cell == c)) i = (i + 1) & slotMask_;
    slots_[i].cell = c;
    ++slots_[i].count;
  }
  uint32_t at = 0;
  for (Slot& s : slots_) {
    s.begin = at;
    at += s.count;
  }
  sortedStatics_.resize(m);
  for (size_t e = 0; e < m; ++e) {
    Slot& s = slots_[FindSlot(entryCells_[e])];
    sortedStatics_[s.begin++] = staticEntries_[e];
  }
  for (Slot& s : slots_) s.begin -= s.count;
}

inline uint32_t ContactGrid::FindSlot(const Cell& c) const {
  for (uint32_t i = SlotHash(c.x, c.y, c.z) & slotMask_;; i = (i + 1) & slotMask_) {
    const Slot& s = slots_[i];
    if (!s.count) return kNoSlot;
    if (s.cell == c) return i;
  }
}

void ContactGrid::MoversAgainstStatics(const std::vector<Item>& items, const uint32_t* collidesWith,
                                       std::vector<Candidate>& out) {
  if (staticsInColumns_) {
    for (const uint32_t mover : movers_) {
      const Item& m = items[mover];
      staticColumns_.ForEachMatch(m.box, m.body, collidesWith[m.layer], m.flags & kFlagged, 0,
                                  [&](size_t k) { out.emplace_back(statics_[columnOrder_[k]], mover); });
    }
    return;
  }
  auto test = [&](const Item& m, uint32_t mover, const StaticEntry& e) {
    if (!Overlap(m.box, e.box) || !((collidesWith[m.layer] >> e.layer) & 1u) ||
        !((m.flags | e.flags) & (kTrigger | kDynamic)))
      return;
    out.emplace_back(statics_[e.item], mover);
  };
  for (const uint32_t mover : movers_) {
    const Item& m = items[mover];
    const Vector3 size = m.box.max - m.box.min;
    const Cell lo = CellOf(m.box.min, staticInverse_);
    // (With a little to spare, so that rounding of the size cannot make a mover look smaller.)
    if (std::max({size.x, size.y, size.z}) <= reach_ * 0.999f) {
      // Small: every static it overlaps is entered in the cell of its lowest corner.
      const uint32_t s = FindSlot(lo);
      if (s != kNoSlot)
        for (uint32_t k = slots_[s].begin, end = k + slots_[s].count; k < end; ++k) test(m, mover, sortedStatics_[k]);
    } else {
      const Cell hi = CellOf(m.box.max, staticInverse_);
      const int64_t cells = (int64_t{hi.x} - lo.x + 1) * (int64_t{hi.y} - lo.y + 1) * (int64_t{hi.z} - lo.z + 1);
      if (cells > kMaxCellsPerItem) {
        for (uint32_t k = 0; k < staticItems_.size(); ++k) {
          const Item& st = staticItems_[k];
          if (staticOversized_[k]) continue;  // listed below with the oversized statics
          test(m, mover, StaticEntry{st.box, k, st.layer, st.flags});
        }
      } else {
        // A static shares every cell of the overlap of its range with the mover's: list the pair
        // in the first of them only.
        for (int32_t x = lo.x; x <= hi.x; ++x)
          for (int32_t y = lo.y; y <= hi.y; ++y)
            for (int32_t z = lo.z; z <= hi.z; ++z) {
              const uint32_t s = FindSlot({x, y, z});
              if (s == kNoSlot) continue;
              for (uint32_t k = slots_[s].begin, end = k + slots_[s].count; k < end; ++k) {
                const StaticEntry& e = sortedStatics_[k];
                const Cell& sl = staticLo_[e.item];
                if (std::max(lo.x, sl.x) != x || std::max(lo.y, sl.y) != y || std::max(lo.z, sl.z) != z) continue;
                test(m, mover, e);
              }
            }
      }
    }
    for (const uint32_t k : oversizeStatics_) {
      const Item& st = staticItems_[k];
      test(m, mover, StaticEntry{st.box, k, st.layer, st.flags});
    }
  }
}

void ContactGrid::MoversAmongThemselves(const std::vector<Item>& items, const uint32_t* collidesWith,
                                        std::vector<Candidate>& out) {
  // A handful of movers costs less as a sweep than as a grid, whose setup alone (a median, the
  // bucket tables) outweighs the pairs it spares. Both list the same pairs. The sweep runs along
  // the axis the movers spread on furthest: sorted by their boxes' lower ends there, each mover
  // meets only those that start before its box ends.
  if (meeting_.size() <= kSweptMovers) {
    const size_t n = meeting_.size();
    Vector3 lo = items[meeting_[0]].box.min, hi = lo;
    for (const uint32_t i : meeting_) {
      lo = glm::min(lo, items[i].box.min);
      hi = glm::max(hi, items[i].box.min);
    }
    const Vector3 spread = hi - lo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    uint32_t order[kSweptMovers];
    float start[kSweptMovers];
    for (size_t k = 0; k < n; ++k) {
      order[k] = meeting_[k];
      start[k] = items[order[k]].box.min[axis];
    }
    InsertionSort(start, order, n);  // a handful, and mostly in order already
    for (size_t k = 0; k < n; ++k) {
      const Item& a = items[order[k]];
      const float end = a.box.max[axis];
      for (size_t l = k + 1; l < n && start[l] <= end; ++l) {
        const Item& b = items[order[l]];
        if (Overlap(a.box, b.box) && Wanted(a, b, collidesWith)) out.emplace_back(order[k], order[l]);
      }
    }
    return;
  }
  // About eight times the median mover: small movers then share a cell with a few others and a
  // larger one covers a handful of cells.
  const float cell = std::clamp(MedianSize(items, meeting_) * 8.0f, 1e-3f, 1e6f);
  const float inverse = 1.0f / cell;
  const size_t n = items.size();
  lo_.resize(n);
  hi_.resize(n);
  oversize_.clear();
  entries_.clear();
  auto cellCount = [this](uint32_t i) {
    const Cell &lo = lo_[i], &hi = hi_[i];
    return (int64_t{hi.x} - lo.x + 1) * (int64_t{hi.y} - lo.y + 1) * (int64_t{hi.z} - lo.z + 1);
  };
  for (const uint32_t i : meeting_) {
    const Cell lo = CellOf(items[i].box.min, inverse), hi = CellOf(items[i].box.max, inverse);
    lo_[i] = lo;
    hi_[i] = hi;
    if (cellCount(i) > kMaxCellsPerItem) {
      oversize_.push_back(i);
      continue;
    }
    const Item& it = items[i];
    for (int32_t x = lo.x; x <= hi.x; ++x)
      for (int32_t y = lo.y; y <= hi.y; ++y)
        for (int32_t z = lo.z; z <= hi.z; ++z) entries_.push_back({{x, y, z}, i, it.body, it.layer, it.flags});
  }
  // Counting sort of the entries into hash buckets.
  const size_t m = entries_.size();
  size_t bucketCount = 16;
  while (bucketCount < m * 2) bucketCount *= 2;
  const uint32_t mask = static_cast<uint32_t>(bucketCount - 1);
  buckets_.assign(bucketCount + 1, 0);
  for (const Entry& e : entries_) ++buckets_[(Hash(e.cell.x, e.cell.y, e.cell.z) & mask) + 1];
  for (size_t b = 1; b <= bucketCount; ++b) buckets_[b] += buckets_[b - 1];
  sorted_.resize(m);
  for (const Entry& e : entries_) sorted_[buckets_[Hash(e.cell.x, e.cell.y, e.cell.z) & mask]++] = e;
  // buckets_[b] now holds the end of bucket b; bucket b starts where b - 1 ends.

  size_t begin = 0;
  for (size_t b = 0; b < bucketCount; ++b) {
    const size_t end = buckets_[b];
    for (size_t i = begin; i + 1 < end; ++i) {
      const Entry& e = sorted_[i];
      for (size_t j = i + 1; j < end; ++j) {
        const Entry& f = sorted_[j];
        if ((e.cell.x != f.cell.x) | (e.cell.y != f.cell.y) | (e.cell.z != f.cell.z)) continue;  // a hash neighbour
        if (e.body == f.body || !((collidesWith[e.layer] >> f.layer) & 1u) ||
            !((e.flags | f.flags) & (kTrigger | kDynamic)))
          continue;
        // Two items share every cell of their overlap: list the pair only in the overlap's first.
        const Cell& a = lo_[e.item];
        const Cell& c = lo_[f.item];
        if (std::max(a.x, c.x) != e.cell.x || std::max(a.y, c.y) != e.cell.y || std::max(a.z, c.z) != e.cell.z) continue;
        if (Overlap(items[e.item].box, items[f.item].box)) out.emplace_back(e.item, f.item);
      }
    }
    begin = end;
  }

  // Oversized movers against every other meeting mover (each oversized pair once).
  for (size_t k = 0; k < oversize_.size(); ++k) {
    const uint32_t big = oversize_[k];
    for (const uint32_t i : meeting_) {
      if (i == big || !Overlap(items[big].box, items[i].box) || !Wanted(items[big], items[i], collidesWith)) continue;
      if (i < big && cellCount(i) > kMaxCellsPerItem) continue;  // the other big one lists it
      out.emplace_back(big, i);
    }
  }
}

}  // namespace engine
