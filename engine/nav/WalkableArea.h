#pragma once
// The walkable ground of one surface as convex cells: floor rectangles minus hole rectangles, cut
// along every rectangle edge and merged back into as few axis-aligned rectangles as a greedy sweep
// finds. Coordinates are 2D (a surface's local x and z).
//
// Why rectangles and not a fine grid: the finish floors are a few rectangles with a few
// obstacles, so the cut is exact (a unit clamped to the edge stands on the edge, not on a cell
// centre), the graph has tens of cells instead of thousands, and a path search over it costs
// microseconds. Neighbouring cells meet along a shared edge segment (a portal), which is what the
// funnel of NavPathfinder needs.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// An axis-aligned rectangle in a surface's local x/z coordinates.
struct NavRect {
  Vector2 min{0, 0};  // (x, z)
  Vector2 max{0, 0};
};

class WalkableArea {
 public:
  /// Where two cells meet: the segment a..b on their shared edge, and the cell on the other side.
  struct Portal {
    int to = -1;
    Vector2 a{0, 0}, b{0, 0};
  };

  /// Most rectangles (floor and holes together) one area is cut from. The cut grows with the
  /// square of this, so a surface with more is refused rather than built slowly.
  static constexpr size_t kMaxRects = 256;

  /// Rebuilds from `floor` minus `holes`, each hole grown by `clearance` on every side so paths
  /// keep that far from obstacles. Rectangles that are empty or not finite are left out. False
  /// (and an empty area) when there are more than kMaxRects.
  bool Build(std::span<const NavRect> floor, std::span<const NavRect> holes, float clearance = 0);

  bool Empty() const { return cells_.empty(); }
  const std::vector<NavRect>& Cells() const { return cells_; }
  /// The portals of cell `c`.
  std::span<const Portal> Portals(int c) const;
  /// Portals of all cells together (each shared edge counted from both sides).
  size_t PortalCount() const { return portals_.size(); }

  /// The cell containing `p` (edges included), or -1.
  int Locate(const Vector2& p) const;
  /// The walkable point nearest to `p` and its cell; -1 (and `p` unchanged) when empty.
  int Nearest(const Vector2& p, Vector2& out) const;

 private:
  std::vector<NavRect> cells_;
  std::vector<uint32_t> portalStart_;  // cells + 1 offsets into portals_
  std::vector<Portal> portals_;
  // The cut grid: sorted distinct edge coordinates and, for each grid cell, the merged cell
  // covering it (-1 where not walkable). Locate is two binary searches and a lookup.
  std::vector<float> xs_, zs_;
  std::vector<int> cellOf_;
};

}  // namespace engine
