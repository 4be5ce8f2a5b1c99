#include "engine/physics/ContactGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Cell coordinates stay well inside int32 (and a cell count, their product, inside int64) however
// far out a finite box lies; items beyond the range share clamped edge cells, which costs speed
// there, never a pair (the boxes themselves are compared before a pair is listed).
constexpr float kCellRange = 1 << 19;
// An item covering more cells than this is tested against every item instead of being entered.
constexpr int64_t kMaxCellsPerItem = 512;

uint32_t Hash(int32_t x, int32_t y, int32_t z) {
  return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(z) * 83492791u;
}

bool Overlap(const Bounds& a, const Bounds& b) {
  return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) & (a.max.y >= b.min.y) &
         (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
}

bool Wanted(const ContactGrid::Item& a, const ContactGrid::Item& b, const uint32_t* collidesWith) {
  return a.body != b.body && ((collidesWith[a.layer] >> b.layer) & 1u) &&
         ((a.flags | b.flags) & (ContactGrid::kTrigger | ContactGrid::kDynamic));
}

}  // namespace

void ContactGrid::ChooseCellSize(const std::vector<Item>& items) {
  // About eight times the median item: small movers then share a cell with a few others and a
  // receiver a few times their size covers a handful of cells. A sample is enough for a median.
  sample_.clear();
  const size_t stride = std::max<size_t>(1, items.size() / 512);
  for (size_t i = 0; i < items.size(); i += stride) {
    const Vector3 size = items[i].box.max - items[i].box.min;
    sample_.push_back(std::max({size.x, size.y, size.z}));
  }
  auto mid = sample_.begin() + static_cast<long>(sample_.size() / 2);
  std::nth_element(sample_.begin(), mid, sample_.end());
  cell_ = std::clamp(*mid * 8.0f, 1e-3f, 1e6f);
  inverse_ = 1.0f / cell_;
}

int64_t ContactGrid::CellCount(uint32_t i) const {
  const Cell &lo = lo_[i], &hi = hi_[i];
  return (int64_t{hi.x} - lo.x + 1) * (int64_t{hi.y} - lo.y + 1) * (int64_t{hi.z} - lo.z + 1);
}

ContactGrid::Cell ContactGrid::CellOf(const Vector3& p) const {
  auto axis = [this](float v) { return static_cast<int32_t>(std::clamp(std::floor(v * inverse_), -kCellRange, kCellRange)); };
  return {axis(p.x), axis(p.y), axis(p.z)};
}

void ContactGrid::FindPairs(const std::vector<Item>& items, const uint32_t* collidesWith, std::vector<Candidate>& out) {
  out.clear();
  const size_t n = items.size();
  if (n < 2) return;
  ChooseCellSize(items);

  lo_.resize(n);
  hi_.resize(n);
  oversize_.clear();
  entries_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    const Cell lo = CellOf(items[i].box.min), hi = CellOf(items[i].box.max);
    lo_[i] = lo;
    hi_[i] = hi;
    if (CellCount(i) > kMaxCellsPerItem) {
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

  // Oversized items against everything (each oversized pair once).
  for (size_t k = 0; k < oversize_.size(); ++k) {
    const uint32_t big = oversize_[k];
    for (uint32_t i = 0; i < n; ++i) {
      if (i == big || !Overlap(items[big].box, items[i].box) || !Wanted(items[big], items[i], collidesWith)) continue;
      if (i < big && CellCount(i) > kMaxCellsPerItem) continue;  // the other big one lists it
      out.emplace_back(big, i);
    }
  }
}

}  // namespace engine
