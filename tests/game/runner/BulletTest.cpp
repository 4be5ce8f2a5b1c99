// Bullets from the scene's pool: a flight that hits nothing, a bullet that two receivers report
// in one step going back once, the volleys of the shot patterns, the skins by bullet theme, and
// a pool warmed before the run.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Random.h"
#include "game/level/RunStats.h"
#include "engine/runtime/Runtime.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

class BulletTest : public RunFixture {
 protected:
  static engine::ObjectPool<Bullet>& Pool() { return BulletPool::Instance()->bulletPool(); }
  static Bullet* Launch(engine::Vector3 from, Char2048::Type type = Char2048::Type::Player, int dmg = 7) {
    Bullet* b = Pool().Get();
    b->Init();
    b->SetScaleAndColor(0, {1, 0, 0, 1}, {0, 0, 1}, from, dmg, 1.5f, type);
    return b;
  }
  /// Where the bullet's object stands among the run's objects: creation order while none is destroyed.
  static long MadeAt(const Bullet* b) {
    const auto& all = engine::Runtime::Current().Objects();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].get() == b->gameObject()) return static_cast<long>(i);
    return -1;
  }
  static int InFlight() {
    int n = 0;
    for (const auto& go : engine::Runtime::Current().Objects())
      if (auto* b = go->GetComponent<Bullet>(); b && b->fire) ++n;
    return n;
  }
};

TEST_F(BulletTest, ABulletThatHitsNothingFliesItsRangeAndGoesBackKeepingItsDamage) {
  Open();
  Bullet* b = Launch({0, 5, 0});
  const int idle = Pool().CountInactive();  // the pool was warmed before the run
  EXPECT_EQ(b->transform()->Parent(), gameplay()->transform()) << "flies free of the shooter";
  EXPECT_EQ(b->transform()->LocalScale(), engine::Vector3(1.5f));
  float last = 0;
  ASSERT_TRUE(RunUntil([&] {
    if (b->fire) last = b->transform()->Position().z;
    return !b->fire;
  }, 120));
  EXPECT_NEAR(last, 10.0f, 0.5f) << "range 10 in a lifetime of 1 s";
  EXPECT_FALSE(b->gameObject()->ActiveSelf());
  EXPECT_EQ(b->damage, 7);
  EXPECT_EQ(Pool().CountInactive(), idle + 1);
  // A launch by a kind that has no bullet type of its own keeps the one of the last use.
  Bullet* again = Launch({0, 5, 0}, Char2048::Type::EnemyShoot);
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->typeBullet, TypeBullet::EnemyBullet);
  again->ReturnToPool();
  EXPECT_EQ(Launch({0, 5, 0}, Char2048::Type::Teammate)->typeBullet, TypeBullet::EnemyBullet);
}

TEST_F(BulletTest, ABulletReportedByTwoReceiversInOneStepGoesBackOnce) {
  Open();
  BulletCatcher* catchers[2];
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Catcher" + std::to_string(i));
    go->transform()->SetPosition({0, 5, 3});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    catchers[i] = go->AddComponent<BulletCatcher>();
  }
  Bullet* b = Launch({0, 5, 0});
  const int idle = Pool().CountInactive();
  ASSERT_TRUE(RunUntil([&] { return !b->fire; }, 60));
  EXPECT_LT(b->transform()->Position().z, 4.0f) << "it was caught, not timed out";
  EXPECT_GE(catchers[0]->caught + catchers[1]->caught, 1);
  b->ReturnToPool();  // and a late second return changes nothing
  EXPECT_EQ(Pool().CountInactive(), idle + 1);
  Bullet* first = Pool().Get();
  Bullet* second = Pool().Get();
  EXPECT_NE(first, second) << "one bullet never flies for two shooters";
}

TEST_F(BulletTest, VolleysFollowTheSquadsShotPatterns) {
  const struct {
    bool spread, multi;
    Char2048::Type type;
    int bullets;
  } cases[] = {
      {false, false, Char2048::Type::Player, 1},   {true, false, Char2048::Type::Player, 3},
      {false, true, Char2048::Type::Player, 2},    {true, true, Char2048::Type::Player, 6},
      {true, true, Char2048::Type::Teammate, 0},   {true, true, Char2048::Type::EnemyShoot, 0},
  };
  Open();
  Char2048* member = squad()->listChar2048s[0].Get();
  engine::Transform* points[3];
  for (int i = 0; i < 3; ++i) {
    points[i] = engine::GameObject::Create("FirePos" + std::to_string(i), member->transform())->transform();
    points[i]->SetLocalPosition({0.3f * static_cast<float>(i), 0, 0.5f});
  }
  member->firePos = points[0];
  member->firePos1 = points[1];
  member->firePos2 = points[2];
  for (const auto& c : cases) {
    member->spreadShot = c.spread;
    member->multiShot = c.multi;
    member->delay = -1;
    member->Fire(c.type);
    EXPECT_EQ(InFlight(), c.bullets) << "spread " << c.spread << " multi " << c.multi << " " << ToString(c.type);
    EXPECT_EQ(member->delay, c.bullets ? member->lastTimeSpawn : -1) << "the wait restarts only after a volley";
    for (const auto& go : engine::Runtime::Current().Objects())
      if (auto* b = go->GetComponent<Bullet>()) b->ReturnToPool();
  }
}

TEST_F(BulletTest, TheBulletThemePicksTheSkinAndTheThirdShowsItsFirstSubSkin) {
  Open();
  gameplay()->typeThemeBulletGameplay = TypeBulletTheme::BulletTheme3;
  Bullet* b = Launch({0, 5, 0});
  engine::Transform* group = b->transform()->GetChild(2);
  EXPECT_TRUE(group->gameObject()->ActiveSelf());
  EXPECT_TRUE(group->GetChild(0)->gameObject()->ActiveSelf());
  EXPECT_FALSE(group->GetChild(1)->gameObject()->ActiveSelf());
  EXPECT_EQ(b->bulletSkin.Get(), group->GetChild(0)->gameObject());
  // The pool's bullets were made under the first theme: the parts are those of the skin shown now.
  ASSERT_TRUE(b->trail && b->bulletRender);
  EXPECT_EQ(b->trail->gameObject(), b->bulletSkin.Get());
  EXPECT_EQ(b->bulletRender->gameObject(), b->bulletSkin.Get());
  EXPECT_EQ(b->CurrentColor(), engine::Vector4(1, 0, 0, 1));
}

TEST_F(BulletTest, AWarmedPoolHandsOutWhatAnEmptyPoolWouldHaveMadeAndLeavesTheRunsRandomNumbersAlone) {
  Open();
  BulletPool* pools = BulletPool::Instance();
  pools->bulletPool().Clear();
  pools->bloodPool().Clear();
  const int64_t madeBefore = Kelvana::RunStats::Current().bulletsMade;
  const std::mt19937 before = engine::Random::Engine();
  pools->Warm(3, 2);
  EXPECT_EQ(engine::Random::Engine(), before) << "making the effects drew nothing from the run";
  EXPECT_EQ(Pool().CountInactive(), 3);
  EXPECT_EQ(pools->bloodPool().CountInactive(), 2);
  EXPECT_EQ(Kelvana::RunStats::Current().bulletsMade, madeBefore + 3);

  // The first made comes out first, as from an empty pool, and taking them makes none.
  std::vector<Bullet*> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(Pool().Get());
  EXPECT_LT(MadeAt(taken[0]), MadeAt(taken[1]));
  EXPECT_LT(MadeAt(taken[1]), MadeAt(taken[2]));
  EXPECT_EQ(Kelvana::RunStats::Current().bulletsMade, madeBefore + 3);
  Pool().Get();
  EXPECT_EQ(Kelvana::RunStats::Current().bulletsMade, madeBefore + 4) << "a run that needs more still gets them";

  // A warmed effect draws its particles' seed when first taken, where a new one would have drawn it.
  std::mt19937 expected = engine::Random::Engine();
  expected.discard(2);
  BloodParticles* eff = pools->bloodPool().Get();
  EXPECT_EQ(engine::Random::Engine(), expected);
  eff->gameObject()->SetActive(false);  // played out: back in the pool
  ASSERT_EQ(pools->bloodPool().CountInactive(), 2);
  expected = engine::Random::Engine();
  EXPECT_EQ(pools->bloodPool().Get(), eff);
  EXPECT_EQ(engine::Random::Engine(), expected) << "only the first take draws";
}

}  // namespace
}  // namespace runtest
