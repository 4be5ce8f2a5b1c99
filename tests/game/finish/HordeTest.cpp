// The Theme4 horde on a small run: the spawner's pace, cap and quiet radius, the runners' chase,
// what bullets and members do to them, a runner hidden by anyone leaving the horde, and the squad
// sent on once the horde is cleared, from the minor goal only.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Time.h"
#include "game/finish/EnemyControllerTheme4.h"
#include "game/finish/EnemyTheme4.h"
#include "game/finish/HordeStats.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

using engine::GameObject;
using engine::Vector3;
using State = PlayerController::PlayerState;

constexpr float kRunSpeed = 2, kFastSpeed = 5, kHealth = 4;

class HordeTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    engine::Templates::Register("HordeTest/Runner", [](const engine::Json&, engine::Transform* parent) {
      GameObject* go = GameObject::Create("Runner", parent);
      go->SetTag("Base");
      go->AddComponent<engine::MeshRenderer>();
      auto* box = go->AddComponent<engine::BoxCollider>();
      box->isTrigger = true;
      box->size = {0.6f, 1, 0.6f};
      auto* r = go->AddComponent<EnemyControllerTheme4>();
      r->currentHealth = kHealth;
      r->runSpeed = kRunSpeed;
      r->fastSpeed = kFastSpeed;
      return go;
    });
  }

  /// A spawner standing on the track at `z`; it starts (and clears the minor goal) next frame.
  EnemyTheme4* AddSpawner(float z, float delay, float cap) {
    GameObject* go = GameObject::Create("Spawner", gameplay()->transform());
    go->transform()->SetPosition({0, 0, z});
    go->AddComponent<engine::SplineFollower>();
    auto* s = go->AddComponent<EnemyTheme4>();
    s->prefabEnemyFinish4 = "HordeTest/Runner";
    s->delay = delay;
    s->mountEnemy = cap;
    return s;
  }

  /// A runner of the horde's template standing at `at`, facing +z, with no spawner.
  EnemyControllerTheme4* LoneRunner(const Vector3& at) {
    GameObject* go = engine::Templates::Instantiate("HordeTest/Runner", engine::Json::object(), gameplay()->transform());
    go->transform()->SetPosition(at);
    return go->GetComponent<EnemyControllerTheme4>();
  }

  static Vector3 Flat(const Vector3& v) { return glm::normalize(Vector3(v.x, 0, v.z)); }
};

TEST_F(HordeTest, SpawnsOneAtATimeAtLeastATenthApartUpToTheCapAndTopsUpALoss) {
  Open();
  EnemyTheme4* spawner = AddSpawner(60, 0.5f, 3);
  std::vector<int> spawnFrames;
  size_t alive = 0;
  for (int f = 0; f < 90; ++f) {
    Frames(1);
    const size_t now = spawner->listEnemyTheme4.size();
    ASSERT_LE(now, alive + 1) << "two runners in one frame at frame " << f;
    if (now > alive) spawnFrames.push_back(f);
    alive = now;
  }
  ASSERT_EQ(spawnFrames.size(), 3u);
  EXPECT_GE(spawnFrames[0], 29) << "the start delay of 0.5 s comes first";
  for (size_t i = 1; i < spawnFrames.size(); ++i) EXPECT_GE(spawnFrames[i] - spawnFrames[i - 1], 6);
  EXPECT_EQ(spawner->splineFollower->speed, EnemyTheme4::kTrackSpeed);
  EXPECT_EQ(HordeStats::Current().spawned, 3);

  // A runner hidden by anything but itself leaves the horde at once, and the next spawn reuses it.
  EnemyControllerTheme4* hidden = spawner->listEnemyTheme4[1].Get();
  hidden->gameObject()->SetActive(false);
  EXPECT_EQ(spawner->listEnemyTheme4.size(), 2u);
  Frames(1);
  ASSERT_EQ(spawner->listEnemyTheme4.size(), 3u);
  std::set<EnemyControllerTheme4*> live;
  for (const auto& r : spawner->listEnemyTheme4) live.insert(r.Get());
  EXPECT_TRUE(live.count(hidden)) << "the pool hands the hidden runner out again";
  EXPECT_EQ(hidden->currentHealth, kHealth);

  // A destroyed runner leaves too; after the minor goal the losses are not made up.
  GameObject::Destroy(spawner->listEnemyTheme4[0]->gameObject());
  Frames(1);
  EXPECT_EQ(spawner->listEnemyTheme4.size(), 2u);
  EnemyTheme4::SetminorGoal(true);
  spawner->listEnemyTheme4[0]->gameObject()->SetActive(false);
  Frames(30);
  EXPECT_EQ(spawner->listEnemyTheme4.size(), 1u);
}

TEST_F(HordeTest, StaysQuietAndStillWhileTheSquadIsWithin25Units) {
  Open();
  EnemyTheme4* spawner = AddSpawner(20, 0, 5);
  Frames(60);
  EXPECT_TRUE(spawner->listEnemyTheme4.empty());
  EXPECT_EQ(spawner->splineFollower->speed, 0.0f);
  runner()->transform()->SetPosition({0, 0, -10});  // 30 units away now
  Frames(1);
  EXPECT_EQ(spawner->listEnemyTheme4.size(), 1u);
  const Vector3 at = spawner->listEnemyTheme4[0]->transform()->Position();
  EXPECT_NEAR(at.y, 0.46f, 1e-4f);
  EXPECT_LE(std::abs(at.x), 4.0f);
}

TEST_F(HordeTest, RunsStraightWhenFarAndHomesInFastWhenClose) {
  const struct {
    const char* what;
    Vector3 start;
    bool minorGoal;
    float speed;
    float facesMemberX;  // NaN: keeps facing +z
  } cases[] = {
      {"far: straight on at cruising speed", {3, 0, -20}, false, kRunSpeed, NAN},
      {"close: fast, towards the nearest member", {3, 0, -8}, false, kFastSpeed, 2},
      {"close after the minor goal: cruising, towards the first member", {3, 0, -8}, true, kRunSpeed, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    layout.squad = {{-1, 2}, {2, 4}};
    Open();
    EnemyTheme4::SetminorGoal(c.minorGoal);
    EnemyControllerTheme4* r = LoneRunner(c.start);
    Frames(1);  // one chase step
    const float dt = engine::Time::DeltaTime();
    const Vector3 moved = r->transform()->Position() - c.start;
    EXPECT_NEAR(glm::length(moved), c.speed * dt, 1e-4f);
    EXPECT_NEAR(moved.z, c.speed * dt, 1e-4f) << "the first step goes along its starting facing";
    const Vector3 facing = Flat(r->transform()->Forward());
    if (std::isnan(c.facesMemberX)) {
      EXPECT_NEAR(facing.z, 1, 1e-5f);
      EXPECT_EQ(r->target.Get(), squad()->listChar2048s[1]->transform()) << "the nearest is found even when far";
    } else {
      const Vector3 member{c.facesMemberX, 0, squad()->transform()->Position().z};
      const Vector3 want = Flat(member - r->transform()->Position());
      EXPECT_NEAR(glm::dot(facing, want), 1, 1e-3f);
    }
    EnemyTheme4::SetminorGoal(false);
  }
}

TEST_F(HordeTest, BulletsOfEitherKindWearItDownAndAMemberItReachesIsLost) {
  for (Char2048::Type kind : {Char2048::Type::Player, Char2048::Type::EnemyShoot}) {
    SCOPED_TRACE(ToString(kind));
    TearDown();
    SetUp();
    Open();
    EnemyTheme4* spawner = AddSpawner(60, 0, 1);
    Frames(1);
    ASSERT_EQ(spawner->listEnemyTheme4.size(), 1u);
    EnemyControllerTheme4* r = spawner->listEnemyTheme4[0].Get();
    r->runSpeed = 0;
    spawner->mountEnemy = 0;  // no replacement, so the pool cannot hand this one out again
    BulletPool* pool = BulletPool::Instance();
    for (int shot = 0; shot < 2; ++shot) {
      Bullet* b = pool->bulletPool().Get();
      b->SetScaleAndColor(2, {1, 1, 1, 1}, {0, 0, 1}, r->transform()->Position(), 3, 1, kind);
      Frames(2);
      EXPECT_FALSE(b->fire) << "shot " << shot << " went back to its pool";
      EXPECT_FALSE(b->gameObject()->ActiveSelf());
    }
    EXPECT_FALSE(r->gameObject()->ActiveSelf()) << "two shots of 3 take 4 hit points";
    EXPECT_TRUE(spawner->listEnemyTheme4.empty());
    EXPECT_EQ(HordeStats::Current().shot, 1);
  }

  // Tagged "Base", a runner costs the member it reaches and goes with it.
  TearDown();
  SetUp();
  layout.squad = {{0, 2}, {3, 4}};
  Open();
  gameplay()->Play();
  Char2048* member = squad()->listChar2048s[0].Get();
  EnemyControllerTheme4* r = LoneRunner(member->transform()->Position());
  r->runSpeed = r->fastSpeed = 0;
  Frames(3);
  EXPECT_TRUE(member->isDead);
  EXPECT_FALSE(r->gameObject()->ActiveSelf());
  EXPECT_EQ(HordeStats::Current().membersLost, 1);
}

TEST_F(HordeTest, AFastMemberSmashingARunnerTakesItOffTheHorde) {
  layout.squad = {{0, 2}, {3, 4}};
  Open();
  gameplay()->Play();
  runner()->ChangeState(State::Fast);
  runner()->splineFollower->speed = 0;  // Fast by its speed, but standing still
  EnemyTheme4* spawner = AddSpawner(60, 0, 1);
  Frames(1);
  ASSERT_EQ(spawner->listEnemyTheme4.size(), 1u);
  runner()->splineFollower->speed = PlayerController::FastSpeed;
  runner()->splineFollower->SetEnabled(false);  // hold the squad where the runner is put
  EnemyControllerTheme4* r = spawner->listEnemyTheme4[0].Get();
  r->runSpeed = r->fastSpeed = 0;
  r->transform()->SetPosition(squad()->listChar2048s[0]->transform()->Position());
  EnemyTheme4::SetminorGoal(true);
  Frames(3);
  EXPECT_FALSE(squad()->listChar2048s[0]->isDead);
  EXPECT_TRUE(spawner->listEnemyTheme4.empty()) << "the squad would wait for it for ever";
}

TEST_F(HordeTest, AClearedHordeSendsOnlyAWaitingSquadRunningAtSeven) {
  const struct {
    State state;
    State after;
    float speed;  // the runner's track speed a second later
  } cases[] = {
      {State::MinorGoal, State::Run, EnemyTheme4::kResumeSpeed},
      {State::Fast, State::Fast, PlayerController::FastSpeed},
      {State::Stop, State::Stop, 0},
      {State::Attack, State::Attack, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.state));
    TearDown();
    SetUp();
    Open();
    gameplay()->Play();
    AddSpawner(60, 100, 5);
    Frames(1);
    runner()->ChangeState(State::Run);
    runner()->ChangeState(c.state);
    if (c.state == State::Attack) runner()->splineFollower->speed = 0;
    EnemyTheme4::SetminorGoal(true);
    Frames(60);
    EXPECT_EQ(runner()->CurrentState(), c.after);
    EXPECT_EQ(runner()->TrackSpeed(), c.speed);
    EXPECT_EQ(HordeStats::Current().resumes, c.state == State::MinorGoal ? 1 : 0);
    EnemyTheme4::SetminorGoal(false);
  }
}

}  // namespace
}  // namespace runtest
