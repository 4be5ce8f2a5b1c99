// Hits in the finish fight: a melee weapon or a bullet takes its damage once per hit, a weapon
// hits again only after it re-arms, and the unit or enemy it brings to zero dies once (hidden,
// out of its list; a dead board unit keeps its slot). Enemy bullets pass through enemies.

#include "engine/core/Templates.h"
#include "game/level/RunStats.h"
#include "game/runner/BulletPool.h"
#include "game/runner/Weapon.h"
#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

constexpr const char* kDeathCount = "WeaponHitTest/Death";
int deaths = 0;

class WeaponHitTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    deaths = 0;
    engine::Templates::Register(kDeathCount, [](const engine::Json&, engine::Transform* parent) {
      ++deaths;
      return engine::GameObject::Create("Death", parent);
    });
  }

  /// A melee weapon's hit volume of `damage` for the given side, armed away from everything.
  Weapon* Blade(const char* tag, float damage) {
    engine::GameObject* go = engine::GameObject::Create(tag, gameplay()->transform());
    go->SetActive(false);
    go->SetTag(tag);
    go->transform()->SetPosition({20, 0, 0});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.4f, 2, 0.4f};
    go->AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* weapon = go->AddComponent<Weapon>();
    (std::string(tag) == "EnemyWeapon" ? weapon->enemyMeleeDame : weapon->teammateDame) = damage;
    go->SetActive(true);
    Frames(1);  // Start: disarmed
    weapon->count = 0.01f;
    Frames(2);
    EXPECT_TRUE(weapon->weapon->enabled);
    return weapon;
  }

  /// A fight with one silent shooter on slot 1 and one silent enemy 8 units in front of it.
  void QuietFight(CharFinish1*& shooter, EnemyController*& enemy) {
    OpenBoard();
    shooter = PutShooter(1, 2);
    shooter->firePos = nullptr;
    shooter->vfxDeath = kDeathCount;
    enemy = AddEnemy({0, 0, 38});
    enemy->gameObject()->GetComponent<Char2048>()->firePos = nullptr;
    enemy->vfxDeath = kDeathCount;
    Frames(1);
    StartFight();
    Frames(2);
  }

  /// A fight where a melee weapon of `damage` stands in `target` from the start.
  Weapon* StrikeInto(const char* tag, float damage, engine::Component*& target, float health) {
    CharFinish1* shooter;
    EnemyController* enemy;
    QuietFight(shooter, enemy);
    const bool atEnemy = std::string(tag) == "TeammateWeapon";
    target = atEnemy ? static_cast<engine::Component*>(enemy) : shooter;
    (atEnemy ? enemy->enemyAnim->currentHealth : shooter->currentHealth) = health;
    Weapon* blade = Blade(tag, damage);
    blade->transform()->SetPosition(target->transform()->Position());
    return blade;
  }

  void Launch(Char2048::Type from, const engine::Vector3& start, const engine::Vector3& to, int damage) {
    Bullet* bullet = BulletPool::Instance()->bulletPool().Get();
    bullet->Init();
    bullet->SetScaleAndColor(2, {1, 1, 1, 1}, glm::normalize(to - start), start, damage, 0, from);
  }
};

TEST_F(WeaponHitTest, AMeleeWeaponHitsOnceAndAgainOnlyAfterItRearms) {
  engine::Component* target;
  Weapon* blade = StrikeInto("TeammateWeapon", 5, target, 8);
  auto* enemy = static_cast<EnemyController*>(target);
  Frames(3);
  EXPECT_FLOAT_EQ(enemy->enemyAnim->currentHealth, 3);
  EXPECT_FALSE(blade->weapon->enabled) << "a hit disarms the weapon";
  Frames(40);  // still inside, not yet re-armed
  EXPECT_FLOAT_EQ(enemy->enemyAnim->currentHealth, 3);
  EXPECT_TRUE(enemy->gameObject()->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return !enemy->gameObject()->ActiveSelf(); }, 60)) << "re-armed after a second";
  Frames(60);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(Kelvana::Level::Instance()->listEnemy.empty());
}

// A weapon re-armed while it still stands in its target strikes in the next physics step, before
// its own update has seen it armed, so its countdown is never set again and it stays disarmed for
// the rest of the fight: a melee unit in contact hits twice at most. The countdown belongs to
// the weapon's own code; this shows the fault until it is mended there.
TEST_F(WeaponHitTest, AWeaponRearmedInsideItsTargetKeepsStriking) {
  engine::Component* target;
  StrikeInto("TeammateWeapon", 5, target, 100);
  Frames(60 * 4);
  EXPECT_LE(static_cast<EnemyController*>(target)->enemyAnim->currentHealth, 85) << "three hits or more in four seconds";
}

TEST_F(WeaponHitTest, AnEnemyWeaponKillsABoardUnitWhichKeepsItsSlot) {
  engine::Component* target;
  StrikeInto("EnemyWeapon", 4, target, 6);
  auto* shooter = static_cast<CharFinish1*>(target);
  Frames(3);
  EXPECT_FLOAT_EQ(shooter->currentHealth, 2);
  Frames(40);
  EXPECT_FLOAT_EQ(shooter->currentHealth, 2);
  ASSERT_TRUE(RunUntil([&] { return !shooter->gameObject()->ActiveSelf(); }, 60));
  Frames(60);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(Board()->listCharFinish.empty());
  EXPECT_FALSE(Slot(1)->isFree());
}

TEST_F(WeaponHitTest, BulletsHitTheOtherSideOnceAndGoBackToTheirPool) {
  CharFinish1* shooter;
  EnemyController* enemy;
  QuietFight(shooter, enemy);
  shooter->currentHealth = 20;
  enemy->enemyAnim->currentHealth = 20;
  auto& pool = BulletPool::Instance()->bulletPool();
  const engine::Vector3 unit = shooter->transform()->Position() + engine::Vector3{0, 0.5f, 0};
  const engine::Vector3 foe = enemy->transform()->Position() + engine::Vector3{0, 0.8f, 0};

  Launch(Char2048::Type::EnemyShoot, unit + engine::Vector3{0, 0, 2}, unit, 3);
  Launch(Char2048::Type::Player, foe - engine::Vector3{0, 0, 2}, foe, 5);
  Frames(30);
  EXPECT_FLOAT_EQ(shooter->currentHealth, 17);
  EXPECT_FLOAT_EQ(enemy->enemyAnim->currentHealth, 15);
  EXPECT_EQ(pool.CountInactive(), Kelvana::RunStats::Current().bulletsMade) << "both back in the pool at their hit";

  // An enemy bullet fired through an enemy leaves it whole.
  Launch(Char2048::Type::EnemyShoot, foe - engine::Vector3{0, 0, 2}, foe + engine::Vector3{0, 0, 2}, 7);
  Frames(30);
  EXPECT_FLOAT_EQ(enemy->enemyAnim->currentHealth, 15);

  Launch(Char2048::Type::Player, foe - engine::Vector3{0, 0, 2}, foe, 15);
  Frames(90);  // past every bullet's lifetime
  EXPECT_FALSE(enemy->gameObject()->ActiveSelf());
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(pool.CountInactive(), Kelvana::RunStats::Current().bulletsMade) << "each bullet went back once";
}

}  // namespace
}  // namespace boardtest
