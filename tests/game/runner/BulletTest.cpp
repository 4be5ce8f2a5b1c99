// Bullets from the scene's pool: a flight that hits nothing, a bullet that two receivers report
// in one step going back once, the volleys of the shot patterns, and the skins by bullet theme.

#include <gtest/gtest.h>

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
  EXPECT_EQ(Pool().CountInactive(), 1);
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
  ASSERT_TRUE(RunUntil([&] { return !b->fire; }, 60));
  EXPECT_LT(b->transform()->Position().z, 4.0f) << "it was caught, not timed out";
  EXPECT_GE(catchers[0]->caught + catchers[1]->caught, 1);
  b->ReturnToPool();  // and a late second return changes nothing
  EXPECT_EQ(Pool().CountInactive(), 1);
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
  EXPECT_EQ(b->CurrentColor(), engine::Vector4(1, 0, 0, 1));
}

}  // namespace
}  // namespace runtest
