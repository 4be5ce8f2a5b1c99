// The finish fight: board units and enemies wake when it starts, choose their targets, shoot and
// die; the level is won when the last enemy dies and lost when the last board unit dies, and the
// first of the two is final.

#include "game/finish/PlayerHealth.h"
#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

// Plays short finish fights and checks how they begin, whom each side targets and how they end.
// The tests place fighters on an open board, run at least one frame before StartFight, then step
// frames while units and enemies act by themselves. Outcomes are read from shared state: the isWin
// and isLose flags on the runner, the gameplay state, and the lists of living units and enemies.
class FightTest : public BoardFixture {
 protected:
  using State = Kelvana::Gameplay::State;
};

TEST_F(FightTest, TheFightIsWonWhenTheLastEnemyDies) {
  OpenBoard();
  CharFinish1* shooter = PutShooter(1, 2);
  EnemyController* enemy = AddEnemy({0, 0, 38});
  Frames(2);
  EXPECT_FALSE(enemy->box->enabled) << "run-phase bullets pass through a sleeping enemy";
  enemy->enemyAnim->currentHealth = 1;  // one shot kills it
  StartFight();
  Frames(2);
  EXPECT_TRUE(enemy->box->enabled);
  EXPECT_TRUE(enemy->enemyAnim->activeHealthBar->ActiveSelf());
  EXPECT_EQ(shooter->_currentState, CharFinish1::CharFinish::Attack);
  EXPECT_EQ(shooter->target.Get(), enemy->transform());
  EXPECT_FALSE(MergeChild::canDrag()) << "dragging stops with the fight";
  // The checks below follow the kill: the enemy is hidden, the level's list is empty, and the
  // shooter enters its own Win state. The 120 frames are a limit, so a fight that never ends fails
  // here.
  ASSERT_TRUE(RunUntil([&] { return gameplay()->CurrentState() == State::Win; }, 120));
  EXPECT_FALSE(enemy->gameObject()->ActiveSelf());
  EXPECT_TRUE(Kelvana::Level::Instance()->listEnemy.empty());
  EXPECT_EQ(shooter->_currentState, CharFinish1::CharFinish::Win);
}

TEST_F(FightTest, TheFightIsLostWhenTheLastUnitDiesAndALaterWinChangesNothing) {
  OpenBoard();
  CharFinish1* shooter = PutShooter(1, 2);
  shooter->firePos = nullptr;  // it does not shoot back
  EnemyController* enemy = AddEnemy({0, 0, 38});
  Frames(1);
  StartFight();
  Frames(1);
  shooter->currentHealth = 1;
  ASSERT_TRUE(RunUntil([&] { return gameplay()->CurrentState() == State::Lose; }, 180));
  EXPECT_FALSE(shooter->gameObject()->ActiveSelf());
  EXPECT_TRUE(Board()->listCharFinish.empty());
  EXPECT_FALSE(Slot(1)->isFree()) << "a dead unit keeps its slot";
  EXPECT_TRUE(runner()->isLose);
  // isLose is already set, so both flags are now true at once, and the state must still read Lose
  // five frames on.
  runner()->isWin = true;  // a bullet still in flight kills the last enemy
  Frames(5);
  EXPECT_EQ(gameplay()->CurrentState(), State::Lose);
  EXPECT_EQ(enemy->_currentState, EnemyController::EnemyState::Idle);
}

TEST_F(FightTest, EnemiesGoForMeleeUnitsFirstAndMeleeUnitsWalkToTheirTarget) {
  OpenBoard();
  PutShooter(1, 2);
  TeammateController* melee = PutMelee(3, 3);
  EnemyController* near = AddEnemy({0, 0, 36}, Char2048::Type::EnemyMelee);
  // A second, farther enemy gives the melee unit a choice, so its target below shows that it took
  // the nearer one.
  AddEnemy({3, 0, 45});
  Frames(1);
  StartFight();
  Frames(3);
  EXPECT_EQ(near->target.Get(), melee->transform()) << "the melee unit, though a shooter is nearer";
  EXPECT_EQ(melee->_currentState, TeammateController::TeammateState::Run);
  EXPECT_EQ(melee->target.Get(), near->transform());
  const float before = engine::math::Distance(melee->transform()->Position(), near->transform()->Position());
  Frames(20);
  EXPECT_LT(engine::math::Distance(melee->transform()->Position(), near->transform()->Position()), before - 1);
}

TEST_F(FightTest, AUnitWithNoEnemyInRangeWaitsWithoutATarget) {
  OpenBoard();
  CharFinish1* shooter = PutShooter(1, 2);
  TeammateController* melee = PutMelee(3, 3);
  // A unit at z 35 or lower is at least 1000 from z 1035.
  AddEnemy({0, 0, 1035});  // 1000 units or more away: never chosen
  Frames(1);
  StartFight();
  Frames(10);
  EXPECT_EQ(shooter->_currentState, CharFinish1::CharFinish::Run);
  EXPECT_FALSE(shooter->target);
  EXPECT_EQ(melee->_currentState, TeammateController::TeammateState::Run);
  EXPECT_FALSE(melee->agent->HasPath()) << "no destination without a target";
  EXPECT_FALSE(runner()->isWin);
}

TEST_F(FightTest, ADefenderFacesTheNearestEnemyAndDeclaresTheWinWhenNoneIsLeft) {
  OpenBoard();
  engine::GameObject* go = engine::GameObject::Create("Defender", gameplay()->transform());
  // Assembled while inactive, so the defender wakes with its position and both components in
  // place.
  go->SetActive(false);
  go->transform()->SetPosition({0, 0, 28});
  go->AddComponent<Char2048>();
  auto* defender = go->AddComponent<PlayerHealth>();
  go->SetActive(true);
  EnemyController* enemy = AddEnemy({4, 0, 40});
  Frames(1);
  StartFight();
  Frames(3);
  EXPECT_EQ(defender->target.Get(), enemy->transform());
  // From (0, 0, 28) to (4, 0, 40) the direction is (4, 0, 12), about 0.32 in x once normalised,
  // while facing along +z gives 0. The 0.1 bound tells them apart even in mid-turn.
  EXPECT_GT(go->transform()->Forward().x, 0.1f) << "turned toward the enemy";
  EXPECT_FALSE(runner()->isWin);
  enemy->gameObject()->SetActive(false);
  Kelvana::Level::Instance()->listEnemy.clear();
  Frames(3);
  EXPECT_TRUE(runner()->isWin);
}

}  // namespace
}  // namespace boardtest
