// The track follower as the runner and the horde spawner use it: it covers the track's length in
// length / speed seconds, raises the end event once, holds still at speed 0, when disabled or when
// its track is gone, faces along the track with its children offset sideways, and loops or travels
// backwards when asked.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/spline/SplineFollower.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

class SplineFollowerTest : public ::testing::Test {
 protected:
  SplineFollowerTest() {
    track = GameObject::Create("track")->AddComponent<SplineComputer>();
    // A level-like track: forward along z with a bend to the right, a climb and a bend back.
    track->SetPoints({{0, 0, 0}, {0, 0, 20}, {8, 0, 35}, {8, 3, 50}, {0, 3, 70}});
    follower = GameObject::Create("runner")->AddComponent<SplineFollower>();
    follower->onEndReached.AddListener([this] { ++endCount; });
    follower->onBeginningReached.AddListener([this] { ++beginningCount; });
    follower->SetSpline(track);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  Vector3 Position() const { return follower->transform()->Position(); }

  Runtime world;
  SplineComputer* track = nullptr;
  SplineFollower* follower = nullptr;
  int endCount = 0;
  int beginningCount = 0;
};

TEST_F(SplineFollowerTest, SetSplinePlacesTheObjectAtOnce) {
  EXPECT_EQ(follower->Spline(), track);
  EXPECT_EQ(Position(), Vector3(0, 0, 0));
  follower->SetPercent(0.5);
  EXPECT_NEAR(glm::length(Position() - track->EvaluatePosition(0.5)), 0.0f, 1e-4f);
  follower->SetDistance(track->Length());
  EXPECT_NEAR(glm::length(Position() - Vector3(0, 3, 70)), 0.0f, 1e-4f);

}

TEST_F(SplineFollowerTest, StartsWhereItsObjectStandsWhenTheTrackIsSetOrItIsEnabled) {
  // A spawner standing mid-track, sharing the runner's track.
  auto* spawner = GameObject::Create("spawner")->AddComponent<SplineFollower>();
  spawner->transform()->SetPosition({1, 0, 20});
  spawner->SetSpline(track);
  EXPECT_NEAR(spawner->Percent(), track->Project({1, 0, 20}), 1e-9);
  EXPECT_NEAR(spawner->transform()->Position().z, 20.0f, 0.5f);

  // Moved by something else while disabled: enabling starts from where it now stands.
  follower->SetEnabled(false);
  follower->transform()->SetPosition({8, 3, 50});
  follower->SetEnabled(true);
  EXPECT_NEAR(glm::length(Position() - Vector3(8, 3, 50)), 0.0f, 1e-3f);

  // Both move on the one track, each at its own speed.
  const double runnerStart = follower->Distance(), spawnerStart = spawner->Distance();
  follower->speed = 7;
  spawner->speed = 14;
  Frames(30);
  EXPECT_NEAR(follower->Distance() - runnerStart, 7 * 30 * kFrame, 1e-3);
  EXPECT_NEAR(spawner->Distance() - spawnerStart, 14 * 30 * kFrame, 1e-3);
}

TEST_F(SplineFollowerTest, ReachesTheEndInLengthOverSpeedAndRaisesTheEndOnce) {
  const float speeds[] = {8, 14};
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    follower->SetPercent(0);
    endCount = 0;
    follower->speed = speed;
    const int expectedFrames = static_cast<int>(std::ceil(track->Length() / speed / kFrame));
    int frames = 0;
    double previous = 0;
    while (follower->Percent() < 1 && frames < 10000) {
      Frames(1);
      ++frames;
      // Every frame covers speed × frame time of track, bends and climb included.
      const double covered = glm::length(track->EvaluatePosition(follower->Percent()) -
                                         track->EvaluatePosition(previous));
      if (follower->Percent() < 1) {
        EXPECT_NEAR(covered, speed * kFrame, 0.01 * speed * kFrame) << frames;
      }
      previous = follower->Percent();
    }
    EXPECT_NEAR(frames, expectedFrames, 1);
    EXPECT_EQ(endCount, 1);
    Frames(60);
    EXPECT_EQ(endCount, 1) << "sitting at the end raises nothing more";
    EXPECT_NEAR(glm::length(Position() - Vector3(0, 3, 70)), 0.0f, 1e-4f);
    EXPECT_EQ(follower->speed, speed) << "the speed is the game's to change";
  }
}

TEST_F(SplineFollowerTest, HoldsStillWhenStoppedDisabledOrTimeIsFrozen) {
  enum Stop { SpeedZero, Disabled, TimeScaleZero };
  for (Stop stop : {SpeedZero, Disabled, TimeScaleZero}) {
    SCOPED_TRACE(stop);
    follower->SetPercent(0.3);
    follower->speed = stop == SpeedZero ? 0.0f : 8.0f;
    follower->SetEnabled(stop != Disabled);
    Time::SetTimeScale(stop == TimeScaleZero ? 0.0f : 1.0f);
    const Vector3 before = Position();
    Frames(30);
    EXPECT_EQ(Position(), before);
    EXPECT_DOUBLE_EQ(follower->Percent(), 0.3);
    // Moving on again from there.
    follower->SetEnabled(true);
    follower->speed = 8;
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_NEAR(follower->Distance() - 0.3 * track->Length(), 8 * kFrame, 1e-3);
  }
  EXPECT_EQ(endCount, 0);
}

// A game component made after the follower sets the speed in its Update: the follower still
// moves in that frame, because followers advance after every Update.
struct StartsTheRun : Behaviour {
  Ref<SplineFollower> follower;
  void Update() override { follower->speed = 7; }
};

TEST_F(SplineFollowerTest, MovesAfterTheGamesUpdatesOfTheSameFrame) {
  GameObject::Create("controller")->AddComponent<StartsTheRun>()->follower = follower;
  Frames(2);  // the first frame runs Start, then Update sets the speed
  EXPECT_NEAR(follower->Distance(), 2 * 7 * kFrame, 1e-4);
}

TEST_F(SplineFollowerTest, StopsQuietlyWhenTheTrackIsDestroyed) {
  LogCapture log;
  follower->speed = 8;
  Frames(10);
  GameObject::Destroy(track->gameObject());
  Frames(1);
  const Vector3 stopped = Position();
  Frames(30);
  EXPECT_EQ(follower->Spline(), nullptr);
  EXPECT_EQ(Position(), stopped);
  EXPECT_EQ(follower->Distance(), 0.0);
  follower->SetPercent(0.5);  // no track: nothing to place on
  EXPECT_EQ(Position(), stopped);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(endCount, 0);
}

TEST_F(SplineFollowerTest, FacesAlongTheTrackWithChildrenOffsetSideways) {
  // The squad rides as a child of the runner, offset in the runner's local x.
  Transform* squad = GameObject::Create("squad", follower->transform())->transform();
  squad->SetLocalPosition({2, 0, 0});
  follower->speed = 7;
  for (int step = 0; step < 8; ++step) {
    Frames(20);
    SCOPED_TRACE(follower->Percent());
    const SplineSample& s = follower->Sample();
    const Transform* t = follower->transform();
    EXPECT_NEAR(glm::length(t->Forward() - s.forward), 0.0f, 1e-4f);
    EXPECT_NEAR(t->Right().y, 0.0f, 1e-4f) << "world up: the runner does not roll";
    EXPECT_GT(t->Up().y, 0.9f);
    const Vector3 side = glm::normalize(glm::cross(Vector3(0, 1, 0), s.forward));
    EXPECT_NEAR(glm::length(squad->Position() - (s.position + 2.0f * side)), 0.0f, 1e-3f);
  }

  // With the track's up, a banked track rolls the runner; rotation can also be left alone.
  track->SetPoints(std::vector<SplinePoint>{{{0, 0, 0}, {1, 1, 0}, 1}, {{0, 0, 20}, {1, 1, 0}, 1}});
  follower->upMode = SplineUpMode::Spline;
  follower->SetPercent(0.5);
  EXPECT_NEAR(glm::length(follower->transform()->Up() - glm::normalize(Vector3(1, 1, 0))), 0.0f, 1e-4f);
  follower->applyRotation = false;
  follower->transform()->SetRotation(math::Identity());
  follower->upMode = SplineUpMode::World;
  follower->SetPercent(0.6);
  EXPECT_EQ(follower->transform()->Rotation(), math::Identity());
  EXPECT_NEAR(Position().z, 12.0f, 1e-3f);
}

TEST_F(SplineFollowerTest, LoopsAndTravelsBackwards) {
  // Loop: carries on from the start and raises the end event at each pass.
  follower->wrapMode = SplineWrapMode::Loop;
  follower->speed = 14;
  const double lap = track->Length() / 14;
  Frames(static_cast<int>(std::ceil(2.5 * lap / kFrame)));
  EXPECT_EQ(endCount, 2);
  EXPECT_NEAR(follower->Percent(), 0.5, 0.02);

  // Backwards in Clamp: stops at the start and raises the beginning event once.
  follower->wrapMode = SplineWrapMode::Clamp;
  follower->speed = -14;
  Frames(static_cast<int>(std::ceil(0.5 * lap / kFrame)) + 30);
  EXPECT_EQ(follower->Percent(), 0.0);
  EXPECT_EQ(beginningCount, 1);
  EXPECT_EQ(Position(), Vector3(0, 0, 0));
  EXPECT_NEAR(glm::length(follower->transform()->Forward() - Vector3(0, 0, 1)), 0.0f, 1e-4f)
      << "it keeps facing along the track";
}

TEST_F(SplineFollowerTest, ListenersMayRestartTheFollowerFromTheEndEvent) {
  follower->speed = 14;
  follower->onEndReached.AddListener([this] { follower->SetPercent(0); });
  Frames(static_cast<int>(std::ceil(track->Length() / 14 / kFrame)) + 1);
  EXPECT_EQ(endCount, 1);
  EXPECT_LT(follower->Percent(), 0.05) << "it set off again from the start";
}

TEST_F(SplineFollowerTest, FollowsAnEditedTrack) {
  follower->SetPercent(1);
  track->SetPointPosition(4, {0, 3, 90});
  Frames(1);  // speed 0, but the track moved under it
  EXPECT_NEAR(glm::length(Position() - Vector3(0, 3, 90)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
