#pragma once
// Path search over a WalkableArea: A* from cell to cell through their portals, then the funnel
// pull that turns the corridor of cells into the shortest line of corners through it.
//
// A searcher keeps its buffers between searches, so once they have grown to the area's size a
// search allocates nothing. One per agent (or one per thread): searches share no state.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/nav/WalkableArea.h"

namespace engine {

class NavPathfinder {
 public:
  enum class Result {
    None,      // the area is empty
    Complete,  // the corners end at the goal (clamped onto the area)
    Partial,   // the goal cannot be reached: the corners end at the reachable point nearest to it
  };

  /// Corners of the path from `start` to `goal`, the start itself left out and the end always
  /// last. Both points are first moved onto the area if they lie off it.
  Result FindPath(const WalkableArea& area, const Vector2& start, const Vector2& goal, std::vector<Vector2>& corners);

 private:
  struct Node {
    float g = 0;
    int parent = -1;
    Vector2 pos{0, 0};  // where the search entered the cell
    uint32_t stamp = 0;  // equal to the search's stamp once reached in that search
    bool closed = false;
  };
  struct Open {
    float f;
    int cell;
    bool operator<(const Open& o) const { return f != o.f ? f > o.f : cell > o.cell; }  // min-heap, ties by cell
  };

  /// The cells from start to end of the search that reached `end`.
  void Corridor(int end);
  /// The funnel pull through corridor_ from `start` to `end`.
  void Pull(const WalkableArea& area, const Vector2& start, const Vector2& end, std::vector<Vector2>& corners);

  std::vector<Node> nodes_;
  std::vector<Open> open_;
  std::vector<int> corridor_;
  std::vector<Vector2> left_, right_;
  uint32_t stamp_ = 0;
};

}  // namespace engine
