// The track curve: it passes through its points, percent means arc length (so equal steps are
// equal distances even with uneven points), tangents and ups are sound, projection finds the
// nearest point, local tracks follow their object, and level data is read or refused by place.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineComputer.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Uneven spacing (a 1-unit step next to 15-unit steps) and sharp bends: the shape that makes
// uniform-parameter curves speed up and slow down, and lets plain Catmull-Rom overshoot.
const std::vector<Vector3> kWinding = {{0, 0, 0},  {0, 0, 15},  {1, 0, 16},  {6, 0, 30},
                                       {-5, 2, 42}, {-6, 2, 43}, {0, 0, 60}};

// A closed loop with the same faults: bunched and sparse points, the radius changing as it goes.
const std::vector<Vector3> kLoop = {{20, 0, 0}, {19, 0, 3}, {18, 1, 6}, {0, 1, 12}, {-15, 0, 4},
                                    {-15, 0, 2}, {0, -1, -14}};

std::vector<Vector3> Circle(float radius, int count) {
  std::vector<Vector3> out;
  for (int i = 0; i < count; ++i) {
    const double a = 2 * kPi * i / count;
    out.push_back({radius * static_cast<float>(std::cos(a)), 0, radius * static_cast<float>(std::sin(a))});
  }
  return out;
}

class SplineComputerTest : public ::testing::Test {
 protected:
  SplineComputer* Make(const std::vector<Vector3>& points, bool closed = false) {
    auto* s = GameObject::Create("track")->AddComponent<SplineComputer>();
    s->SetPoints(points);
    s->SetClosed(closed);
    return s;
  }
  // Length measured independently: a fine polyline through the curve by its own parameter.
  static double PolylineLength(const SplineComputer& s) {
    double total = 0;
    const int steps = 20000;
    Vector3 prev = s.EvaluateAtParameter(0);
    for (int i = 1; i <= steps; ++i) {
      const Vector3 p = s.EvaluateAtParameter(static_cast<double>(s.SegmentCount()) * i / steps);
      total += glm::length(p - prev);
      prev = p;
    }
    return total;
  }
  Runtime world;
};

TEST_F(SplineComputerTest, PassesThroughEveryPointOpenAndClosed) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    SplineComputer* s = Make(kWinding, closed);
    EXPECT_EQ(s->SegmentCount(), closed ? 7 : 6);
    for (int i = 0; i < s->PointCount(); ++i) {
      const Vector3 p = s->EvaluateAtParameter(i);
      EXPECT_NEAR(glm::length(p - kWinding[static_cast<size_t>(i)]), 0.0f, 1e-4f) << "point " << i;
    }
    if (closed) {
      EXPECT_NEAR(glm::length(s->EvaluateAtParameter(7) - kWinding[0]), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(glm::length(s->EvaluatePosition(0) - kWinding.front()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s->EvaluatePosition(1) - (closed ? kWinding.front() : kWinding.back())), 0.0f, 1e-4f);
  }
}

TEST_F(SplineComputerTest, LengthMatchesTheCurve) {
  // A straight pair is exactly its distance; a 16-point circle comes close to 2πr; a winding track
  // agrees with a fine polyline through it.
  EXPECT_NEAR(Make({{1, 2, 3}, {1, 2, 13}})->Length(), 10.0, 1e-4);
  EXPECT_NEAR(Make(Circle(10, 16), true)->Length(), 2 * kPi * 10, 0.01 * 2 * kPi * 10);
  SplineComputer* winding = Make(kWinding);
  EXPECT_NEAR(winding->Length(), PolylineLength(*winding), 1e-3 * winding->Length());
}

TEST_F(SplineComputerTest, EqualPercentStepsAreEqualDistances) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    SplineComputer* s = closed ? Make(kLoop, true) : Make(kWinding);
    const int steps = 600;
    const double expected = s->Length() / steps;
    Vector3 prev = s->EvaluatePosition(0);
    double worst = 0;
    for (int i = 1; i <= steps; ++i) {
      const Vector3 p = s->EvaluatePosition(static_cast<double>(i) / steps);
      worst = std::max(worst, std::abs(glm::length(p - prev) - expected) / expected);
      prev = p;
    }
    EXPECT_LT(worst, 0.005) << "each step of " << expected << " units is within 0.5%";
    // Distance and percent convert both ways.
    EXPECT_NEAR(s->PercentAtDistance(s->DistanceAtPercent(0.37)), 0.37, 1e-9);
  }
}

TEST_F(SplineComputerTest, ForwardIsTheTangentAndUpIsSquareToIt) {
  SplineComputer* circle = Make(Circle(10, 12), true);
  for (double percent : {0.0, 0.1, 0.33, 0.5, 0.9}) {
    SCOPED_TRACE(percent);
    const SplineSample s = circle->Evaluate(percent);
    // On a circle the tangent is square to the radius, the track's up is world up, right points
    // out of the circle or into it.
    EXPECT_NEAR(glm::dot(s.forward, glm::normalize(s.position)), 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-5f);
    EXPECT_NEAR(s.up.y, 1.0f, 1e-4f);
    // Forward agrees with the direction of travel.
    const Vector3 ahead = circle->EvaluatePosition(std::min(1.0, percent + 1e-4));
    EXPECT_GT(glm::dot(s.forward, glm::normalize(ahead - s.position)), 0.999f);
    const Quaternion q = s.Rotation();
    EXPECT_NEAR(glm::length(q * Vector3(0, 0, 1) - s.forward), 0.0f, 1e-4f);
  }

  // Point normals roll the track; up is interpolated, kept square to forward; size is interpolated.
  SplineComputer* banked = Make({});
  banked->SetPoints(std::vector<SplinePoint>{{{0, 0, 0}, {0, 1, 0}, 1}, {{0, 0, 10}, {1, 0, 0}, 3}});
  const SplineSample mid = banked->Evaluate(0.5);
  EXPECT_NEAR(glm::length(mid.up - glm::normalize(Vector3(1, 1, 0))), 0.0f, 1e-4f);
  EXPECT_NEAR(mid.size, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(mid.up, mid.forward), 0.0f, 1e-5f);

  // A track that climbs straight up still has a usable up.
  const SplineSample vertical = Make({{0, 0, 0}, {0, 10, 0}})->Evaluate(0.5);
  EXPECT_NEAR(glm::length(vertical.up), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(vertical.up, vertical.forward), 0.0f, 1e-5f);
}

TEST_F(SplineComputerTest, ProjectFindsTheNearestPoint) {
  SplineComputer* s = Make(kWinding);
  // Brute force over a fine sampling by percent is the reference.
  auto nearest = [&](const Vector3& q) {
    double best = 0, bestD = 1e30;
    for (int i = 0; i <= 20000; ++i) {
      const double p = i / 20000.0;
      const double d = glm::length(s->EvaluatePosition(p) - q);
      if (d < bestD) bestD = d, best = p;
    }
    return std::pair{best, bestD};
  };
  const Vector3 queries[] = {{2, 0, 7}, {-3, 1, 16}, {8, 5, 29}, {-7, 2, 44}, {0, 0, 70}, {0, 0, -5}, {1, 0, 16}};
  for (const Vector3& q : queries) {
    SCOPED_TRACE(::testing::Message() << q.x << "," << q.y << "," << q.z);
    const double got = s->Project(q);
    const auto [want, wantD] = nearest(q);
    EXPECT_LE(glm::length(s->EvaluatePosition(got) - q), wantD + 1e-4);
    EXPECT_NEAR(got, want, 1e-3);
  }
  EXPECT_DOUBLE_EQ(s->Project({0, 0, -5}), 0.0);
  EXPECT_DOUBLE_EQ(s->Project({0, 0, 70}), 1.0);
}

TEST_F(SplineComputerTest, LocalTrackMovesTurnsAndScalesWithItsObject) {
  SplineComputer* s = Make({{0, 0, 0}, {0, 0, 10}, {5, 0, 20}});
  const double localLength = s->Length();
  const SplineSample before = s->Evaluate(0.4);
  s->SetCoordinateSpace(SplineSpace::Local);
  Transform* t = s->transform();
  t->SetPosition({100, 0, 0});
  t->SetEulerAngles({0, 90, 0});
  t->SetLocalScale(Vector3(2));
  EXPECT_NEAR(s->Length(), 2 * localLength, 1e-4);
  const SplineSample after = s->Evaluate(0.4);
  EXPECT_NEAR(glm::length(after.position - t->TransformPoint(before.position)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(after.forward - t->TransformDirection(before.forward)), 0.0f, 1e-4f);
  const Vector3 q = t->TransformPoint({6, 0, 9});
  EXPECT_NEAR(s->Project(q), Make({{0, 0, 0}, {0, 0, 10}, {5, 0, 20}})->Project({6, 0, 9}), 1e-4);
}

TEST_F(SplineComputerTest, DegenerateTracksEvaluateWithoutFault) {
  // No points reads the object's place; one point is that point; repeated points do not divide by
  // zero or turn the tangent into nonsense.
  SplineComputer* none = Make({});
  none->transform()->SetPosition({3, 4, 5});
  EXPECT_EQ(none->Evaluate(0.5).position, Vector3(3, 4, 5));
  EXPECT_EQ(none->Length(), 0.0);
  EXPECT_EQ(none->Project({1, 1, 1}), 0.0);
  SplineComputer* one = Make({{1, 2, 3}});
  EXPECT_EQ(one->Evaluate(0.7).position, Vector3(1, 2, 3));
  SplineComputer* repeated = Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 20}});
  EXPECT_NEAR(repeated->Length(), 20.0, 1e-3);
  for (double p : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const SplineSample smp = repeated->Evaluate(p);
    EXPECT_NEAR(smp.position.z, 20 * p, 1e-2) << p;
    EXPECT_NEAR(smp.forward.z, 1.0f, 1e-4f) << p;
  }
}

TEST_F(SplineComputerTest, FromJsonReadsTheLevelForms) {
  SplineComputer* s = Make({});
  s->FromJson(Json::parse(R"([[0, 0, 0], [0, 0, 10], {"x": 4, "y": 0, "z": 20}])"));
  EXPECT_EQ(s->PointCount(), 3);
  EXPECT_FALSE(s->IsClosed());
  EXPECT_EQ(s->GetPoint(2).position, Vector3(4, 0, 20));

  const uint32_t version = s->Version();
  s->FromJson(Json::parse(R"({"points": [[0,0,0], {"position": [0,0,10], "normal": [1,1,0], "size": 2}, [5,0,5]],
                              "closed": true, "space": "local"})"));
  EXPECT_NE(s->Version(), version);
  EXPECT_TRUE(s->IsClosed());
  EXPECT_EQ(s->CoordinateSpace(), SplineSpace::Local);
  EXPECT_EQ(s->GetPoint(1).normal, Vector3(1, 1, 0));
  EXPECT_EQ(s->GetPoint(1).size, 2.0f);
  EXPECT_EQ(s->GetPoint(0).size, 1.0f);
}

TEST_F(SplineComputerTest, FromJsonNamesThePlaceOfAnErrorAndKeepsTheTrack) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"([[0,0,0]])", "Levels/L1.json: track: a track needs at least 2 points"},
      {R"([[0,0,0], [0,0]])", "Levels/L1.json: track[1]: expected 3 numbers"},
      {R"([[0,0,0], {"x": 1, "z": 2}])", "Levels/L1.json: track[1]: expected a number \"y\""},
      {R"([[0,0,0], "far"])", "Levels/L1.json: track[1]: expected a vector"},
      {R"({"points": [[0,0,0], {"position": [1,1,1], "size": "big"}]})", "track: points[1].size: expected a number"},
      {R"({"points": [[0,0,0], {"position": [1,1,1], "normal": [0,0,0]}]})", "points[1].normal: must not be zero"},
      {R"({"points": [[0,0,0], [1,1,1]], "closed": 1})", "track: closed: expected true or false"},
      {R"({"points": [[0,0,0], [1,1,1]], "space": "screen"})", "track: space: expected"},
      {R"({"closed": true})", "track: missing \"points\""},
      {R"(12)", "track: expected an array of points"},
      // Squares of such coordinates overflow a float: the length would be NaN.
      {R"([[0,0,0], [0,0,2e19]])", "track[1][2]: expected a finite number within +-1000000"},
      {R"([[0,0,0], {"x": 0, "y": -1000001, "z": 0}])", "track[1].y: expected a finite number within +-1000000"},
      {R"({"points": [[0,0,0], {"position": [1,1,1], "normal": [1e-30,0,0]}]})", "points[1].normal: must not be zero"},
      {R"({"points": [[0,0,0], {"position": [1,1,1], "normal": [0,1e300,0]}]})", "points[1].normal[1]: expected a finite"},
      {R"({"points": [[0,0,0], {"position": [1,1,1], "size": -0.5}]})", "points[1].size: must not be negative"},
      {R"({"points": [[0,0,0], {"position": [1,1,1], "size": 1e39}]})", "points[1].size: expected a finite number"},
  };
  SplineComputer* s = Make({{0, 0, 0}, {0, 0, 10}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      s->FromJson(Json::parse(c.json), "Levels/L1.json: track");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(s->PointCount(), 2);
    EXPECT_FALSE(s->IsClosed());
    EXPECT_NEAR(s->Length(), 10.0, 1e-4);
  }
}

TEST_F(SplineComputerTest, QueriesStayInsideTheTablesWhateverThePoints) {
  // The reader refuses such points, but code may still set them; no query may read out of range.
  SplineComputer* s = Make({{0, 0, 0}, {0, 0, 2e19f}, {0, 0, 1}});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double p : {0.0, 0.5, 1.0, nan}) {
    SCOPED_TRACE(p);
    s->Evaluate(p);
    s->EvaluatePosition(p);
    s->EvaluateAtParameter(p);
    s->DistanceAtPercent(p);
    const double percent = s->PercentAtDistance(p);
    EXPECT_TRUE(percent >= 0 && percent <= 1) << percent;
  }
  const double projected = s->Project(Vector3(0, 0, 5));
  EXPECT_TRUE(projected >= 0 && projected <= 1) << projected;
  s->SetPoints({{0, 0, 0}, {0, 0, 10}});
  EXPECT_EQ(s->EvaluatePosition(nan), Vector3(0, 0, 0));
  EXPECT_EQ(s->Evaluate(nan).position, Vector3(0, 0, 0));
}

}  // namespace
}  // namespace engine
