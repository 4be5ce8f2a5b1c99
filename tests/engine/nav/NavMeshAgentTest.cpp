// Agents as the finish battle drives them: walk to a target, stop short of it, halt and walk on,
// follow a moving target, keep inside the ground and out of each other.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

float Planar(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct NavTest : ::testing::Test {
  Runtime world;

  NavMeshAgent* Agent(const Vector3& at, float speed = 5) {
    GameObject* go = GameObject::Create("agent");
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = speed;
    return a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  /// Frames until the agent arrives, or -1 after `limit`.
  int FramesToArrive(NavMeshAgent* a, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      world.Frame(kFrame);
      if (a->HasArrived()) return i;
    }
    return -1;
  }
};

TEST_F(NavTest, ReachesItsDestinationInDistanceOverSpeedAndStopsShort) {
  struct Case {
    float acceleration;
    float stoppingDistance;
    double expectedSeconds;  // distance / speed, plus the ramps up and down at `acceleration`
  };
  const Case cases[] = {
      {1e4f, 0.0f, 2.0},
      {1e4f, 2.0f, 1.6},
      {8.0f, 0.0f, 2.0 + 5.0 / 8},  // ramp up and brake, each costing half of speed/acceleration
      {8.0f, 1.5f, 1.7 + 5.0 / 8},
  };
  for (const auto& c : cases) {
    NavMeshAgent* a = Agent({0, 1, 0});
    a->acceleration = c.acceleration;
    a->stoppingDistance = c.stoppingDistance;
    ASSERT_TRUE(a->SetDestination({10, 7, 0}));
    EXPECT_FLOAT_EQ(a->RemainingDistance(), 10) << "horizontal distance only";

    float farthest = 0;
    int frames = 0;
    for (; frames < 600 && !a->HasArrived(); ++frames) {
      world.Frame(kFrame);
      farthest = std::max(farthest, a->transform()->Position().x);
      EXPECT_LE(a->Velocity().x, a->speed + 1e-3f);
    }
    EXPECT_NEAR(frames * kFrame, c.expectedSeconds, 0.05) << "acceleration " << c.acceleration;
    EXPECT_LE(farthest, 10 - c.stoppingDistance + 1e-4f) << "never overshoots the stopping point";
    EXPECT_NEAR(a->RemainingDistance(), c.stoppingDistance, 1e-3f);
    EXPECT_FLOAT_EQ(a->transform()->Position().y, 1) << "height is left alone";

    const Vector3 rest = a->transform()->Position();
    Frames(10);
    EXPECT_EQ(a->transform()->Position(), rest);
    EXPECT_EQ(a->Velocity(), Vector3(0));
    EXPECT_TRUE(a->HasPath());
    GameObject::Destroy(a->gameObject());
    Frames(1);
  }
}

TEST_F(NavTest, StopHaltsAtOnceAndResumeWalksOn) {
  NavMeshAgent* a = Agent({0, 0, 0});
  a->acceleration = 1e4f;
  a->SetDestination({0, 0, 10});
  Frames(30);
  const Vector3 halted = a->transform()->Position();
  EXPECT_NEAR(halted.z, 2.5f, 0.05f);
  const float remaining = a->RemainingDistance();

  a->isStopped = true;
  Frames(30);
  EXPECT_EQ(a->transform()->Position(), halted);
  EXPECT_EQ(a->Velocity(), Vector3(0));
  EXPECT_TRUE(a->HasPath());
  EXPECT_FLOAT_EQ(a->RemainingDistance(), remaining);

  a->Resume();
  const int frames = FramesToArrive(a);
  EXPECT_NEAR(frames * kFrame, 1.5, 0.05);
}

TEST_F(NavTest, FollowsATargetThatMovesAndReportsRemainingDistance) {
  NavMeshAgent* a = Agent({0, 0, 0});
  a->acceleration = 1e4f;
  a->stoppingDistance = 1;
  GameObject* target = GameObject::Create("target");
  target->transform()->SetPosition({5, 0, 5});
  float last = 1e9f;
  for (int i = 0; i < 240; ++i) {
    // The melee unit's Run step: destination set again every frame.
    target->transform()->Translate({0.02f, 0, 0}, Space::World);
    a->SetDestination(target->transform()->Position());
    world.Frame(kFrame);
    const float d = a->RemainingDistance();
    EXPECT_NEAR(d, Planar(a->transform()->Position(), target->transform()->Position()), 1e-4f);
    if (d > 1 + 1e-3f) {
      EXPECT_LT(d, last) << "frame " << i;
    }
    last = d;
  }
  EXPECT_NEAR(a->RemainingDistance(), 1, 0.03f);
  a->ResetPath();
  EXPECT_FALSE(a->HasPath());
  EXPECT_EQ(a->RemainingDistance(), 0);
}

TEST_F(NavTest, TurnsTowardItsHeadingAtItsAngularSpeed) {
  NavMeshAgent* a = Agent({0, 0, 0});
  a->angularSpeed = 120;
  a->SetDestination({10, 0, 0});  // facing +z, heading +x: a 90 degree turn
  Frames(15);                     // 0.25 s: 30 degrees
  Vector3 f = a->transform()->Forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * math::Rad2Deg, 30, 0.5);
  Frames(30);
  f = a->transform()->Forward();
  EXPECT_NEAR(f.x, 1, 1e-4);
  EXPECT_NEAR(f.y, 0, 1e-4);
}

TEST_F(NavTest, WarpMovesAtOnceAndForgetsThePath) {
  NavMeshAgent* a = Agent({0, 0, 0});
  a->SetDestination({10, 0, 0});
  Frames(5);
  EXPECT_TRUE(a->Warp({-3, 0, 4}));
  EXPECT_EQ(a->transform()->Position(), Vector3(-3, 0, 4));
  EXPECT_FALSE(a->HasPath());
  Frames(5);
  EXPECT_EQ(a->transform()->Position(), Vector3(-3, 0, 4));
}

TEST_F(NavTest, DisabledAgentDoesNotMove) {
  LogCapture log;
  NavMeshAgent* a = Agent({0, 0, 0});
  a->SetDestination({10, 0, 0});
  Frames(10);
  a->SetEnabled(false);
  const Vector3 at = a->transform()->Position();
  EXPECT_FALSE(a->HasPath()) << "disabling forgets the path";
  EXPECT_FALSE(a->SetDestination({0, 0, 10}));
  EXPECT_FALSE(a->SetDestination({0, 0, 10}));
  EXPECT_EQ(log.Count("disabled or inactive"), 1u);
  Frames(10);
  EXPECT_EQ(a->transform()->Position(), at);

  // Enabled again without a destination, as the shooters are: it stands.
  a->SetEnabled(true);
  Frames(10);
  EXPECT_EQ(a->transform()->Position(), at);

  // An inactive object's agent is out of the crowd and refuses destinations too.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(NavMeshAgent::ActiveCount(), 0u);
  EXPECT_FALSE(a->SetDestination({0, 0, 10}));
}

TEST_F(NavTest, KeepsInsideTheWalkableGround) {
  GameObject* ground = GameObject::Create("ground");
  ground->transform()->SetPosition({0, 0, 100});  // a finish area far down the track
  auto* surface = ground->AddComponent<NavMeshSurface>();
  surface->AddRect({0, 0}, {10, 10}).AddRect({0, 7.5f}, {2, 5});  // a square and a corridor off it

  NavMeshAgent* a = Agent({0, 0, 100});
  a->acceleration = 1e4f;
  a->SetDestination({20, 0, 100});
  EXPECT_NEAR(Planar(a->Destination(), {5, 0, 100}), 0, 1e-4f) << "destination clamped onto the ground";
  FramesToArrive(a);
  EXPECT_NEAR(Planar(a->transform()->Position(), {5, 0, 100}), 0, 1e-3f);

  // Into the corridor and out past its end, sliding along the square's edge on the way.
  a->SetDestination({0, 0, 120});
  EXPECT_NEAR(Planar(a->Destination(), {0, 0, 110}), 0, 1e-4f);
  for (int i = 0; i < 300; ++i) {
    world.Frame(kFrame);
    EXPECT_TRUE(surface->Contains(a->transform()->Position())) << "frame " << i;
  }
  EXPECT_TRUE(a->Warp({50, 0, 50}));
  EXPECT_TRUE(surface->Contains(a->transform()->Position()));
}

// The finish floor with an obstacle in the way: the agent walks round it, never over it, in the
// time the shortest way takes, and stops short of the end by its stopping distance measured
// along the path.
TEST_F(NavTest, WalksRoundAHoleAlongTheShortestWay) {
  GameObject* ground = GameObject::Create("ground");
  ground->transform()->SetPosition({0, 0, 100});
  auto* surface = ground->AddComponent<NavMeshSurface>();
  surface->AddRect({0, 0}, {10, 10}).AddHole({0, 0}, {4, 4});

  struct Case {
    float stoppingDistance;
    float length;  // of the path left when it halts
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}}) {
    NavMeshAgent* a = Agent({0, 0, 96});
    a->acceleration = 1e4f;
    a->stoppingDistance = c.stoppingDistance;
    ASSERT_TRUE(a->SetDestination({0, 0, 104}));
    const float path = 2 * std::sqrt(8.0f) + 4;
    EXPECT_NEAR(a->RemainingDistance(), path, 1e-3f);
    EXPECT_EQ(a->Corners().size(), 3u);
    int frames = 0;
    for (; frames < 600 && !a->HasArrived(); ++frames) {
      world.Frame(kFrame);
      const Vector3 p = a->transform()->Position();
      EXPECT_FALSE(std::abs(p.x) < 1.999f && std::abs(p.z - 100) < 1.999f) << "inside the hole at frame " << frames;
    }
    EXPECT_NEAR(frames * kFrame, (path - c.stoppingDistance) / a->speed, 0.05);
    EXPECT_NEAR(a->RemainingDistance(), c.length, 1e-3f);
    if (c.stoppingDistance == 0) {
      EXPECT_NEAR(Planar(a->transform()->Position(), {0, 0, 104}), 0, 1e-3f);
    }
    GameObject::Destroy(a->gameObject());
    Frames(1);
  }
}

TEST_F(NavTest, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
  GameObject* ground = GameObject::Create("ground");
  auto* surface = ground->AddComponent<NavMeshSurface>();
  surface->AddRect({0, 0}, {10, 10}).AddRect({20, 0}, {10, 10});  // two islands, 5 units apart
  NavMeshAgent* a = Agent({0, 0, 0});
  a->acceleration = 1e4f;
  ASSERT_TRUE(a->SetDestination({20, 0, 0}));
  EXPECT_TRUE(a->PathIsPartial());
  EXPECT_NEAR(Planar(a->Destination(), {5, 0, 0}), 0, 1e-4f);
  ASSERT_GT(FramesToArrive(a), 0);
  EXPECT_NEAR(Planar(a->transform()->Position(), {5, 0, 0}), 0, 1e-3f);
  ASSERT_TRUE(a->SetDestination({3, 0, 3}));
  EXPECT_FALSE(a->PathIsPartial());
}

// Enabled far from the ground, an agent stays put and ignores destinations (one warning); near
// it, it steps onto the nearest point. Before any ground exists, placement waits for it.
TEST_F(NavTest, EnablingFarFromTheGroundLeavesTheAgentOffIt) {
  LogCapture log;
  NavMeshAgent* early = Agent({6, 0, 0});
  GameObject* ground = GameObject::Create("ground");
  ground->AddComponent<NavMeshSurface>()->AddRect({0, 0}, {10, 10});

  NavMeshAgent* far = Agent({30, 0, 0});
  NavMeshAgent* near = Agent({5.5f, 2, 1});
  EXPECT_FALSE(far->IsOnNavMesh());
  EXPECT_EQ(far->transform()->Position(), Vector3(30, 0, 0));
  EXPECT_FALSE(far->SetDestination({0, 0, 0}));
  EXPECT_FALSE(far->SetDestination({1, 0, 0}));
  Frames(30);
  EXPECT_EQ(far->transform()->Position(), Vector3(30, 0, 0));
  EXPECT_EQ(log.Count("walkable ground"), 1u);

  EXPECT_TRUE(near->IsOnNavMesh());
  EXPECT_EQ(near->transform()->Position(), Vector3(5, 2, 1)) << "onto the edge, height kept";
  EXPECT_EQ(early->transform()->Position(), Vector3(5, 0, 0)) << "placed once the ground appeared";

  // Enabled again nearer, it walks.
  far->SetEnabled(false);
  far->transform()->SetPosition({5.8f, 0, 0});
  far->SetEnabled(true);
  EXPECT_TRUE(far->SetDestination({0, 0, 0}));
}

TEST_F(NavTest, SeparationSpreadsWalkersAndLeavesStandingAgentsInPlace) {
  // Two walkers stacked on one point, sent to the same place.
  NavMeshAgent* a = Agent({0, 0, 0});
  NavMeshAgent* b = Agent({0, 0, 0});
  for (NavMeshAgent* x : {a, b}) x->SetDestination({0, 0, 10});
  Frames(20);
  EXPECT_GE(Planar(a->transform()->Position(), b->transform()->Position()), 0.95f);
  Frames(200);
  EXPECT_GE(Planar(a->transform()->Position(), b->transform()->Position()), 0.95f);

  // A walker meets a unit standing at its destination: it ends beside it, the unit stays put.
  GameObject::Destroy(a->gameObject());
  GameObject::Destroy(b->gameObject());
  NavMeshAgent* standing = Agent({0, 0, 20});
  NavMeshAgent* walker = Agent({0.1f, 0, 10});
  walker->SetDestination({0, 0, 20});
  Frames(240);
  EXPECT_EQ(standing->transform()->Position(), Vector3(0, 0, 20));
  EXPECT_GE(Planar(walker->transform()->Position(), standing->transform()->Position()), 0.95f);
  EXPECT_LE(Planar(walker->transform()->Position(), standing->transform()->Position()), 1.1f);
}

// Not-a-number coordinates (bad level data, a division by zero upstream) must not spread: the
// agent refuses them, and one that stands on one anyway pushes and drags nobody.
TEST_F(NavTest, NotANumberIsRefusedAndDoesNotSpreadToNeighbours) {
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  NavMeshAgent* a = Agent({0, 0, 0});
  EXPECT_FALSE(a->SetDestination({nan, 0, 5}));
  EXPECT_FALSE(a->Warp({0, 0, nan}));
  NavMeshAgent* lost = Agent({0, 0, 0});
  lost->transform()->SetPosition({nan, 0, nan});
  lost->SetDestination({0, 0, 10});
  NavMeshAgent* huge = Agent({3e38f, 0, -3e38f});  // beyond the range of a grid cell index
  huge->SetDestination({0, 0, 10});
  a->SetDestination({0, 0, 10});
  Frames(60);
  const Vector3 p = a->transform()->Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  EXPECT_GT(p.z, 2.0f) << "a walks on as if alone";
  EXPECT_EQ(log.Count("not a number"), 2u);
}

TEST_F(NavTest, ACrowdConvergingOnOnePointSpreadsAroundIt) {
  std::vector<NavMeshAgent*> crowd;
  for (int i = 0; i < 40; ++i) {
    const float angle = i * 0.157f;
    NavMeshAgent* a = Agent({12 * std::cos(angle), 0, 12 * std::sin(angle)}, 4);
    a->radius = 0.4f;
    a->SetDestination({0, 0, 0});
    crowd.push_back(a);
  }
  Frames(400);
  float closest = 1e9f;
  for (size_t i = 0; i < crowd.size(); ++i)
    for (size_t j = i + 1; j < crowd.size(); ++j)
      closest = std::min(closest, Planar(crowd[i]->transform()->Position(), crowd[j]->transform()->Position()));
  EXPECT_GT(closest, 0.7f) << "agents of radius 0.4 overlap by a sliver at most";
}

}  // namespace
}  // namespace engine
