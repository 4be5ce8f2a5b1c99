#include "engine/nav/NavPathfinder.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

Vector2 ClosestOnSegment(const Vector2& a, const Vector2& b, const Vector2& p) {
  const Vector2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

/// Twice the signed area of (a, b, c); its sign tells on which side of a→b the point c lies,
/// in the sense the funnel below tightens its sides.
float Area2(const Vector2& a, const Vector2& b, const Vector2& c) {
  const Vector2 u = b - a, v = c - a;
  return v.x * u.y - u.x * v.y;
}

bool Same(const Vector2& a, const Vector2& b) {
  const Vector2 d = a - b;
  return glm::dot(d, d) < 1e-12f;
}

Vector2 Centre(const NavRect& r) { return (r.min + r.max) * 0.5f; }

}  // namespace

NavPathfinder::Result NavPathfinder::FindPath(const WalkableArea& area, const Vector2& start, const Vector2& goal,
                                              std::vector<Vector2>& corners) {
  corners.clear();
  Vector2 from, to;
  const int s = area.Nearest(start, from);
  const int e = area.Nearest(goal, to);
  if (s < 0 || e < 0) return Result::None;
  if (s == e) {
    corners.push_back(to);
    return Result::Complete;
  }

  // Every buffer sized once for the largest search this area allows, so that no later search
  // grows one: a search reaches each cell through at most all its portals, and a path has at
  // most one corner per cell.
  const size_t n = area.Cells().size();
  if (nodes_.size() < n) nodes_.resize(n);
  open_.reserve(area.PortalCount() + 1);
  corridor_.reserve(n);
  left_.reserve(n + 1);
  right_.reserve(n + 1);
  corners.reserve(n + 1);
  if (++stamp_ == 0) {  // the stamp wrapped: forget every earlier search at once
    for (Node& node : nodes_) node.stamp = 0;
    stamp_ = 1;
  }
  open_.clear();
  auto reach = [this](int c, float g, int parent, const Vector2& pos, const Vector2& target) {
    Node& node = nodes_[static_cast<size_t>(c)];
    node = {g, parent, pos, stamp_, false};
    open_.push_back({g + glm::length(target - pos), c});
    std::push_heap(open_.begin(), open_.end());
  };
  reach(s, 0, -1, from, to);

  // Nearest cell to the goal among those reached, for a goal that cannot be reached.
  int nearest = s;
  float nearestGap = std::numeric_limits<float>::infinity();
  bool found = false;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end());
    const int c = open_.back().cell;
    open_.pop_back();
    Node& node = nodes_[static_cast<size_t>(c)];
    if (node.closed) continue;  // an older, costlier entry of a cell already settled
    node.closed = true;
    if (c == e) {
      found = true;
      break;
    }
    const NavRect& cell = area.Cells()[static_cast<size_t>(c)];
    const Vector2 gapTo = glm::clamp(to, cell.min, cell.max) - to;
    if (const float gap = glm::dot(gapTo, gapTo); gap < nearestGap) {
      nearestGap = gap;
      nearest = c;
    }
    for (const WalkableArea::Portal& p : area.Portals(c)) {
      const Node& next = nodes_[static_cast<size_t>(p.to)];
      const bool seen = next.stamp == stamp_;
      if (seen && next.closed) continue;
      const Vector2 entry = ClosestOnSegment(p.a, p.b, node.pos);
      const float g = node.g + glm::length(entry - node.pos);
      if (!seen || g < next.g) reach(p.to, g, c, entry, to);
    }
  }

  int end = e;
  Vector2 endPoint = to;
  if (!found) {
    end = nearest;
    const NavRect& cell = area.Cells()[static_cast<size_t>(end)];
    endPoint = glm::clamp(to, cell.min, cell.max);
  }
  Corridor(end);
  Pull(area, from, endPoint, corners);
  return found ? Result::Complete : Result::Partial;
}

void NavPathfinder::Corridor(int end) {
  corridor_.clear();
  for (int c = end; c >= 0; c = nodes_[static_cast<size_t>(c)].parent) corridor_.push_back(c);
  std::reverse(corridor_.begin(), corridor_.end());
}

void NavPathfinder::Pull(const WalkableArea& area, const Vector2& start, const Vector2& end, std::vector<Vector2>& corners) {
  // The portals crossed, each as its left and right end seen walking through it; the start and
  // the end are portals of no width.
  left_.assign(1, start);
  right_.assign(1, start);
  for (size_t k = 0; k + 1 < corridor_.size(); ++k) {
    const int a = corridor_[k], b = corridor_[k + 1];
    for (const WalkableArea::Portal& p : area.Portals(a)) {
      if (p.to != b) continue;
      const Vector2 step = Centre(area.Cells()[static_cast<size_t>(b)]) - Centre(area.Cells()[static_cast<size_t>(a)]);
      const bool alongZ = p.a.x == p.b.x;
      const Vector2 dir = alongZ ? Vector2(step.x > 0 ? 1.0f : -1.0f, 0) : Vector2(0, step.y > 0 ? 1.0f : -1.0f);
      const Vector2 mid = (p.a + p.b) * 0.5f;
      const bool aLeft = dir.x * (p.a.y - mid.y) - dir.y * (p.a.x - mid.x) > 0;
      left_.push_back(aLeft ? p.a : p.b);
      right_.push_back(aLeft ? p.b : p.a);
      break;
    }
  }
  left_.push_back(end);
  right_.push_back(end);

  Vector2 apex = start, left = start, right = start;
  size_t apexAt = 0, leftAt = 0, rightAt = 0;
  auto turnAt = [&](const Vector2& corner, size_t at) {
    if (corners.empty() || !Same(corners.back(), corner)) corners.push_back(corner);
    apex = left = right = corner;
    apexAt = leftAt = rightAt = at;
  };
  for (size_t i = 1; i < left_.size(); ++i) {
    const Vector2 &l = left_[i], &r = right_[i];
    if (Area2(apex, right, r) <= 0) {
      if (Same(apex, right) || Area2(apex, left, r) > 0) {
        right = r;
        rightAt = i;
      } else {
        turnAt(left, leftAt);  // the right side crossed the left: the path bends round its corner
        i = apexAt;
        continue;
      }
    }
    if (Area2(apex, left, l) >= 0) {
      if (Same(apex, left) || Area2(apex, right, l) < 0) {
        left = l;
        leftAt = i;
      } else {
        turnAt(right, rightAt);
        i = apexAt;
        continue;
      }
    }
  }
  if (corners.empty() || !Same(corners.back(), end)) corners.push_back(end);
  if (corners.size() > 1 && Same(corners.front(), start)) corners.erase(corners.begin());
}

}  // namespace engine
