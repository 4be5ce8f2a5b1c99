// The walkable ground cut into cells and the paths found over it: around holes, through gaps,
// to goals that cannot be reached, from and to points off the ground.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/NavPathfinder.h"
#include "engine/nav/WalkableArea.h"

namespace engine {
namespace {

NavRect R(float x0, float z0, float x1, float z1) { return {{x0, z0}, {x1, z1}}; }

float Length(const Vector2& start, const std::vector<Vector2>& corners) {
  float d = 0;
  Vector2 at = start;
  for (const Vector2& c : corners) {
    d += glm::length(c - at);
    at = c;
  }
  return d;
}

/// True when some point of the path lies strictly inside `hole` (sampled every 0.01 units).
bool Crosses(const Vector2& start, const std::vector<Vector2>& corners, const NavRect& hole) {
  Vector2 at = start;
  for (const Vector2& c : corners) {
    const int steps = static_cast<int>(glm::length(c - at) / 0.01f) + 1;
    for (int i = 0; i <= steps; ++i) {
      const Vector2 p = glm::mix(at, c, static_cast<float>(i) / static_cast<float>(steps));
      if (p.x > hole.min.x + 1e-4f && p.x < hole.max.x - 1e-4f && p.y > hole.min.y + 1e-4f && p.y < hole.max.y - 1e-4f)
        return true;
    }
    at = c;
  }
  return false;
}

TEST(WalkableArea, CutsHolesOutAndFindsTheNearestWalkablePoint) {
  WalkableArea area;
  const NavRect floor[] = {R(0, 0, 10, 10)};
  const NavRect holes[] = {R(3, 3, 7, 7)};
  ASSERT_TRUE(area.Build(floor, holes));
  EXPECT_EQ(area.Cells().size(), 4u) << "a square ring merges into four rectangles";
  for (size_t c = 0; c < area.Cells().size(); ++c) EXPECT_FALSE(area.Portals(static_cast<int>(c)).empty());

  EXPECT_EQ(area.Locate({5, 5}), -1);
  EXPECT_GE(area.Locate({1, 1}), 0);
  EXPECT_GE(area.Locate({3, 5}), 0) << "the hole's edge is walkable";
  EXPECT_GE(area.Locate({10, 10}), 0) << "so is the floor's";
  EXPECT_EQ(area.Locate({10.01f, 5}), -1);

  Vector2 out;
  EXPECT_GE(area.Nearest({5, 6.5f}, out), 0);
  EXPECT_EQ(out, Vector2(5, 7));
  area.Nearest({-4, 12}, out);
  EXPECT_EQ(out, Vector2(0, 10));
  area.Nearest({2, 2}, out);
  EXPECT_EQ(out, Vector2(2, 2));

  // Grown by a clearance, the hole reaches the nearest point's answer too.
  ASSERT_TRUE(area.Build(floor, holes, 0.5f));
  area.Nearest({5, 6.5f}, out);
  EXPECT_EQ(out, Vector2(5, 7.5f));
}

TEST(WalkableArea, LeavesOutBadRectanglesAndRefusesTooMany) {
  WalkableArea area;
  const float nan = std::nanf("");
  const NavRect floor[] = {R(0, 0, 4, 4), R(nan, 0, 1, 1), R(5, 5, 5, 9), R(8, 8, 6, 6)};  // reversed corners are fine
  ASSERT_TRUE(area.Build(floor, {}));
  EXPECT_GE(area.Locate({7, 7}), 0);
  EXPECT_EQ(area.Locate({5, 6}), -1) << "a rectangle of no width walks nowhere";

  const NavRect whole[] = {R(0, 0, 4, 4)};
  const NavRect cover[] = {R(-1, -1, 5, 5)};
  ASSERT_TRUE(area.Build(whole, cover));
  EXPECT_TRUE(area.Empty());
  NavPathfinder search;
  std::vector<Vector2> corners;
  EXPECT_EQ(search.FindPath(area, {1, 1}, {2, 2}, corners), NavPathfinder::Result::None);
  EXPECT_TRUE(corners.empty());

  std::vector<NavRect> many(WalkableArea::kMaxRects + 1, R(0, 0, 1, 1));
  EXPECT_FALSE(area.Build(many, {}));
  EXPECT_TRUE(area.Empty());
}

struct PathCase {
  std::string name;
  std::vector<NavRect> floor, holes;
  Vector2 start, goal;
  NavPathfinder::Result result;
  Vector2 end;    // the path's last corner
  float length;   // from start (moved onto the ground) to end
  float clearance = 0;
};

class PathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathCases, TakesTheShortestWayOverTheGround) {
  const PathCase& c = GetParam();
  WalkableArea area;
  ASSERT_TRUE(area.Build(c.floor, c.holes, c.clearance));
  NavPathfinder search;
  std::vector<Vector2> corners;
  EXPECT_EQ(search.FindPath(area, c.start, c.goal, corners), c.result);
  ASSERT_FALSE(corners.empty());
  EXPECT_NEAR(corners.back().x, c.end.x, 1e-4f);
  EXPECT_NEAR(corners.back().y, c.end.y, 1e-4f);
  Vector2 from;
  area.Nearest(c.start, from);
  EXPECT_NEAR(Length(from, corners), c.length, 1e-3f);
  for (const NavRect& h : c.holes) {
    const NavRect grown{h.min - Vector2(c.clearance), h.max + Vector2(c.clearance)};
    EXPECT_FALSE(Crosses(from, corners, grown));
  }
  for (const Vector2& p : corners) EXPECT_GE(area.Locate(p), 0) << p.x << ", " << p.y;

  // A second search with the same searcher gives the same path (its buffers are reused).
  std::vector<Vector2> again;
  search.FindPath(area, c.start, c.goal, again);
  EXPECT_EQ(again, corners);
}

const float kDiag = std::sqrt(8.0f);

INSTANTIATE_TEST_SUITE_P(
    Nav, PathCases,
    ::testing::Values(
        PathCase{"OpenFloor", {R(0, 0, 10, 10)}, {}, {1, 1}, {9, 5}, NavPathfinder::Result::Complete, {9, 5}, std::sqrt(80.0f)},
        // Round a square hole: two diagonals to its corners and one side along it.
        PathCase{"AroundAHole", {R(0, 0, 10, 10)}, {R(3, 3, 7, 7)}, {5, 1}, {5, 9}, NavPathfinder::Result::Complete, {5, 9}, 2 * kDiag + 4},
        PathCase{"AroundAGrownHole", {R(0, 0, 10, 10)}, {R(3.5f, 3.5f, 6.5f, 6.5f)}, {5, 1}, {5, 9},
                 NavPathfinder::Result::Complete, {5, 9}, 2 * kDiag + 4, 0.5f},
        // A wall from the left edge with a gap at the right: through the gap, round the wall's end.
        PathCase{"ThroughAGap", {R(0, 0, 10, 10)}, {R(0, 4, 7, 5)}, {1, 1}, {1, 9}, NavPathfinder::Result::Complete, {1, 9},
                 std::sqrt(45.0f) + 1 + std::sqrt(52.0f)},
        // An L-shaped floor of two rectangles: round the inner corner.
        PathCase{"RoundAnInnerCorner", {R(0, 0, 10, 2), R(8, 0, 10, 10)}, {}, {0, 1}, {9, 10}, NavPathfinder::Result::Complete, {9, 10},
                 std::sqrt(64.0f + 1) + std::sqrt(1.0f + 64)},
        // Two islands: the walk ends where the first one comes nearest to the goal.
        PathCase{"UnreachableIsland", {R(0, 0, 10, 10), R(20, 0, 30, 10)}, {}, {1, 5}, {25, 5}, NavPathfinder::Result::Partial, {10, 5}, 9},
        PathCase{"GoalWalledIn", {R(0, 0, 10, 10)}, {R(2, 4, 8, 5), R(2, 7, 8, 9), R(2, 5, 4.5f, 7), R(5.5f, 5, 8, 7)}, {5, 1}, {5, 6},
                 NavPathfinder::Result::Partial, {5, 4}, 3},
        // Goal in a hole: clamped to the hole's nearest edge; start off the floor: moved onto it.
        PathCase{"GoalInAHole", {R(0, 0, 10, 10)}, {R(3, 3, 7, 7)}, {5, 9}, {5, 6.5f}, NavPathfinder::Result::Complete, {5, 7}, 2},
        PathCase{"StartOffTheFloor", {R(0, 0, 10, 10)}, {}, {-5, 5}, {5, 5}, NavPathfinder::Result::Complete, {5, 5}, 5}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
