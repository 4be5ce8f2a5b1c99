// The shipped defender at the finish: it shoots the nearest enemy, is worn down by enemy fire,
// and its fight is won once no enemy is left.

#include "content/finish/BoardTemplates.h"
#include "game/finish/PlayerHealth.h"
#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

class DefenderTest : public BoardFixture {
 protected:
  using State = Kelvana::Gameplay::State;

  /// The shipped defender of level 2 standing at `at`.
  static PlayerHealth* AddDefender(const engine::Vector3& at) {
    content::RegisterBoardTemplates();
    engine::GameObject* go = engine::Templates::Instantiate("BoardDefender", engine::Json{{"level", 2}}, gameplay()->transform());
    go->transform()->SetPosition(at);
    return go->GetComponent<PlayerHealth>();
  }
  /// A board shooter behind the defender that never fires, so the fight is not lost without it.
  void AddSilentShooter() { PutShooter(1, 2)->firePos = nullptr; }
};

TEST_F(DefenderTest, ItShootsTheNearestEnemyAndTakesItsFire) {
  OpenBoard();
  AddSilentShooter();
  // In line between the board and the near enemy: that enemy's shots at the board meet it first.
  PlayerHealth* defender = AddDefender({0, 0, 34});
  EnemyController* near = AddEnemy({0, 0, 40});
  EnemyController* far = AddEnemy({5, 0, 48});
  Frames(2);
  near->enemyAnim->currentHealth = near->enemyAnim->startHealth = 1000;  // lives through the test
  far->enemyAnim->currentHealth = far->enemyAnim->startHealth = 1000;
  Char2048* own = defender->playerAnim.Get();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->activeHealthBar->ActiveSelf()) << "the bar waits for the fight";
  StartFight();
  Frames(120);
  EXPECT_TRUE(own->activeHealthBar->ActiveSelf());
  EXPECT_EQ(defender->target.Get(), near->transform());
  EXPECT_LT(near->enemyAnim->currentHealth, 1000) << "hit by the defender";
  EXPECT_EQ(far->enemyAnim->currentHealth, 1000);
  EXPECT_LT(own->currentHealth, own->startHealth) << "hit by the enemy";
  EXPECT_FALSE(runner()->isWin);
}

TEST_F(DefenderTest, TheFightIsWonWhenItsShotsKillTheLastEnemy) {
  OpenBoard();
  AddSilentShooter();
  PlayerHealth* defender = AddDefender({-3, 0, 34});
  EnemyController* enemy = AddEnemy({-3, 0, 44});
  Frames(2);
  enemy->enemyAnim->firePos = nullptr;  // it does not shoot back
  enemy->enemyAnim->currentHealth = 1;
  StartFight();
  ASSERT_TRUE(RunUntil([&] { return gameplay()->CurrentState() == State::Win; }, 180));
  EXPECT_FALSE(enemy->gameObject()->ActiveSelf());
  EXPECT_TRUE(runner()->isWin);
  EXPECT_TRUE(defender->gameObject()->ActiveSelf());
}

}  // namespace
}  // namespace boardtest
