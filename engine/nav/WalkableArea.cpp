/*
 * Cuts floor rectangles minus grown holes into a grid with lines at every rectangle edge, merges
 * the walkable grid cells into larger rectangles, and answers point queries on the result. Build
 * fills all the shared state in one pass, and the queries only read it. A cell's id is its index
 * in cells_, and cellOf_, the portal offsets and Portal::to all use it, so ids kept from before a
 * Build mean nothing after it. Nearest asks Locate first and scans the cells only for points off
 * the area.
 */
#include "engine/nav/WalkableArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool Usable(const NavRect& r) {
  return std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y) &&
         r.max.x > r.min.x && r.max.y > r.min.y;
}

// Works per axis, so corners crossed on one axis alone are also put right: (3,0)-(1,2) becomes
// (1,0)-(3,2).
NavRect Normalised(const NavRect& r) { return {glm::min(r.min, r.max), glm::max(r.min, r.max)}; }

bool Inside(const NavRect& r, const Vector2& p) { return p.x > r.min.x && p.x < r.max.x && p.y > r.min.y && p.y < r.max.y; }

// Only exactly equal values collapse; two edges a rounding step apart keep a sliver column between
// them.
void SortUnique(std::vector<float>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

/// One grid edge between two different cells, before the edges of one pair are joined.
struct EdgePiece {
  int a, b;  // a < b
  bool alongZ;  // the edge runs along z (the cells sit side by side in x)
  float fixed, lo, hi;
};

}  // namespace

bool WalkableArea::Build(std::span<const NavRect> floor, std::span<const NavRect> holes, float clearance) {
  cells_.clear();
  portals_.clear();
  portalStart_.assign(1, 0);
  xs_.clear();
  zs_.clear();
  cellOf_.clear();
  // Tested after the clearing, so a refused call leaves an empty area and not the previous one.
  if (floor.size() + holes.size() > kMaxRects) return false;
  if (!std::isfinite(clearance) || clearance < 0) clearance = 0;

  std::vector<NavRect> solid, cut;
  for (const NavRect& r : floor)
    if (NavRect n = Normalised(r); Usable(n)) solid.push_back(n);
  // Holes are checked before they grow, so one without width is dropped even when the clearance
  // would have given it some.
  for (const NavRect& r : holes)
    if (NavRect n = Normalised(r); Usable(n)) cut.push_back({n.min - Vector2(clearance), n.max + Vector2(clearance)});
  // Past this point each axis has at least two distinct coordinates, so the size() - 1 below
  // cannot wrap.
  if (solid.empty()) return true;
  for (const auto* list : {&solid, &cut})
    for (const NavRect& r : *list) {
      xs_.insert(xs_.end(), {r.min.x, r.max.x});
      zs_.insert(zs_.end(), {r.min.y, r.max.y});
    }
  SortUnique(xs_);
  SortUnique(zs_);
  const size_t nx = xs_.size() - 1, nz = zs_.size() - 1;

  // Each grid cell lies wholly inside or outside every rectangle, so its centre decides.
  std::vector<char> walk(nx * nz, 0);
  for (size_t j = 0; j < nz; ++j)
    for (size_t i = 0; i < nx; ++i) {
      const Vector2 c{0.5f * (xs_[i] + xs_[i + 1]), 0.5f * (zs_[j] + zs_[j + 1])};
      const bool onFloor = std::any_of(solid.begin(), solid.end(), [&c](const NavRect& r) { return Inside(r, c); });
      walk[i + j * nx] = onFloor && std::none_of(cut.begin(), cut.end(), [&c](const NavRect& r) { return Inside(r, c); });
    }

  // Greedy merge: the widest run along x, then as many rows of that run as are free.
  cellOf_.assign(nx * nz, -1);
  auto free = [&](size_t i, size_t j) { return walk[i + j * nx] && cellOf_[i + j * nx] < 0; };
  for (size_t j = 0; j < nz; ++j)
    for (size_t i = 0; i < nx; ++i) {
      if (!free(i, j)) continue;
      size_t i2 = i + 1;
      while (i2 < nx && free(i2, j)) ++i2;
      size_t j2 = j + 1;
      // A row is taken whole or not at all, which keeps the cell a rectangle. With three free
      // columns in row 0 and two in row 1, cell 0 is 3x1 and cell 1 is 2x1.
      for (; j2 < nz; ++j2) {
        bool row = true;
        for (size_t k = i; k < i2 && row; ++k) row = free(k, j2);
        if (!row) break;
      }
      const int id = static_cast<int>(cells_.size());
      for (size_t jj = j; jj < j2; ++jj)
        for (size_t ii = i; ii < i2; ++ii) cellOf_[ii + jj * nx] = id;
      cells_.push_back({{xs_[i], zs_[j]}, {xs_[i2], zs_[j2]}});
    }

  // Portals from the grid edges between two different cells; the pieces of one pair form one
  // segment, since two rectangles share at most one.
  std::vector<EdgePiece> pieces;
  // Looking only right and up meets each grid edge once.
  for (size_t j = 0; j < nz; ++j)
    for (size_t i = 0; i < nx; ++i) {
      const int c = cellOf_[i + j * nx];
      if (c < 0) continue;
      if (i + 1 < nx)
        if (const int r = cellOf_[i + 1 + j * nx]; r >= 0 && r != c)
          pieces.push_back({std::min(c, r), std::max(c, r), true, xs_[i + 1], zs_[j], zs_[j + 1]});
      if (j + 1 < nz)
        if (const int u = cellOf_[i + (j + 1) * nx]; u >= 0 && u != c)
          pieces.push_back({std::min(c, u), std::max(c, u), false, zs_[j + 1], xs_[i], xs_[i + 1]});
    }
  // Brings the pieces of a pair together with the lowest first, so the join only has to extend hi.
  std::sort(pieces.begin(), pieces.end(), [](const EdgePiece& p, const EdgePiece& q) {
    return p.a != q.a ? p.a < q.a : p.b != q.b ? p.b < q.b : p.lo < q.lo;
  });
  std::vector<std::vector<Portal>> byCell(cells_.size());
  for (size_t k = 0; k < pieces.size();) {
    EdgePiece joined = pieces[k];
    size_t m = k + 1;
    for (; m < pieces.size() && pieces[m].a == joined.a && pieces[m].b == joined.b; ++m) joined.hi = std::max(joined.hi, pieces[m].hi);
    const Vector2 a = joined.alongZ ? Vector2(joined.fixed, joined.lo) : Vector2(joined.lo, joined.fixed);
    const Vector2 b = joined.alongZ ? Vector2(joined.fixed, joined.hi) : Vector2(joined.hi, joined.fixed);
    // Both sides get the same a and b, lower coordinate first, so their order does not tell left
    // from right for someone crossing.
    byCell[static_cast<size_t>(joined.a)].push_back({joined.b, a, b});
    byCell[static_cast<size_t>(joined.b)].push_back({joined.a, a, b});
    k = m;
  }
  // Lists of 2 and 3 portals give offsets 0, 2, 5; a cell without portals repeats the offset
  // before it.
  for (const auto& list : byCell) {
    portals_.insert(portals_.end(), list.begin(), list.end());
    portalStart_.push_back(static_cast<uint32_t>(portals_.size()));
  }
  return true;
}

std::span<const WalkableArea::Portal> WalkableArea::Portals(int c) const {
  if (c < 0 || static_cast<size_t>(c) >= cells_.size()) return {};
  const auto i = static_cast<size_t>(c);
  return {portals_.data() + portalStart_[i], portalStart_[i + 1] - portalStart_[i]};
}

int WalkableArea::Locate(const Vector2& p) const {
  // Written as a negated range test so that a NaN coordinate also ends in -1.
  if (cells_.empty() || !(p.x >= xs_.front() && p.x <= xs_.back() && p.y >= zs_.front() && p.y <= zs_.back())) return -1;
  const size_t nx = xs_.size() - 1, nz = zs_.size() - 1;
  // The grid cell at or after the point; a point on a grid line also belongs to the one before.
  auto index = [](const std::vector<float>& v, float x, size_t n) {
    const size_t i = static_cast<size_t>(std::upper_bound(v.begin(), v.end(), x) - v.begin());
    return std::min(i == 0 ? 0 : i - 1, n - 1);
  };
  const size_t i = index(xs_, p.x, nx), j = index(zs_, p.y, nz);
  for (size_t dj = 0; dj < 2; ++dj)
    for (size_t di = 0; di < 2; ++di) {
      // Steps back only from a point exactly on a line, and never below index 0; a grid corner
      // tries up to four cells.
      if ((di && (i == 0 || p.x != xs_[i])) || (dj && (j == 0 || p.y != zs_[j]))) continue;
      if (const int c = cellOf_[(i - di) + (j - dj) * nx]; c >= 0) return c;
    }
  return -1;
}

int WalkableArea::Nearest(const Vector2& p, Vector2& out) const {
  if (const int c = Locate(p); c >= 0) {
    out = p;
    return c;
  }
  int best = -1;
  float bestD = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < cells_.size(); ++k) {
    const Vector2 q = glm::clamp(p, cells_[k].min, cells_[k].max);
    const Vector2 d = q - p;
    // Strictly less, so ties go to the lowest id. For a non-finite point no distance passes, and
    // the result is -1 with out untouched.
    if (const float d2 = glm::dot(d, d); d2 < bestD) {
      bestD = d2;
      best = static_cast<int>(k);
      out = q;
    }
  }
  return best;
}

}  // namespace engine
