// The gameplay scene on a small run: the level picked from the catalogue with wrap-around, the
// start on the first drag, a run to the goal, and the two end states: the first one entered is
// final, paid once, and its screen follows; the R key restarts with fresh screens above.

#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/level/CanvasController.h"
#include "game/level/LevelManager.h"
#include "game/shell/ShellTweens.h"
#include "tests/game/runner/RunFixture.h"

namespace runtest {
namespace {

using Kelvana::Gameplay;
using Kelvana::Profile;
using Kelvana::SceneID;

class GameplayTest : public RunFixture {
 protected:
  bool Loaded(SceneID id) { return Queue()->GetLoadedScene(id) != nullptr; }
  // Waits until nothing runs and nothing is queued; both must hold, as a running request may be
  // the last one. The result of RunUntil is dropped, so a queue that never settles shows only in
  // the checks that follow.
  void SettleQueue() {
    RunUntil([] { return !Queue()->IsBusy() && Queue()->QueuedCount() == 0; }, 120);
  }
};

TEST(GameplayLevelName, WrapsPastTheEndOfTheCatalogueAndRefusesAnEmptyOne) {
  const std::vector<std::string> catalogue{"A", "B", "C"};
  const struct {
    int level;
    const char* name;
  } cases[] = {{1, "A"}, {3, "C"}, {4, "A"}, {8, "B"}, {0, "C"}, {-2, "A"}};
  for (const auto& c : cases) EXPECT_EQ(Gameplay::LevelName(c.level, catalogue), c.name) << "level " << c.level;
  EXPECT_THROW(Gameplay::LevelName(1, {}), std::runtime_error);
}

TEST_F(GameplayTest, BuildsTheCatalogueEntryOfTheProfilesLevel) {
  const auto levels = Kelvana::LevelManager::Levels();
  // With n entries, level n + 2 has index (n + 1) mod n, which is 1 only if n is at least 2.
  ASSERT_GE(levels->size(), 2u);
  const std::string second = (*levels)[1];
  // Theme3 marks the level built from this template, so the theme found in the scene tells which
  // catalogue entry was taken.
  engine::Templates::Register("Levels/" + second, [](const engine::Json&, engine::Transform* parent) {
    engine::GameObject* level = BuildLevel(parent);
    level->GetComponent<Kelvana::Level>()->typeTheme = TypeTheme::Theme3;
    return level;
  });
  layout.needLoad = true;
  Profile::SetLevel(static_cast<int>(levels->size()) + 2);  // one past the end, then one more
  Open();
  EXPECT_EQ(gameplay()->typeThemeGameplay, TypeTheme::Theme3);
  EXPECT_EQ(gameplay()->finishController->transform()->Position().z, layout.finishZ);
  EXPECT_FLOAT_EQ(gameplay()->distance, layout.finishZ);
}

TEST_F(GameplayTest, ALevelThatCannotBeBuiltIsAClearErrorNamingIt) {
  const struct {
    const char* levelTest;
    const char* message;
  } cases[] = {
      {"NoSuchLevel", "has no template or file 'Levels/NoSuchLevel'"},
      // A shipped level file whose templates this test never registered.
      {"Theme1_Level1", "Theme1_Level1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levelTest);
    // The framework has already called SetUp before the body and will call TearDown after it, so
    // tearing down first and setting up again keeps the calls paired and gives each case a fresh
    // world.
    TearDown();
    SetUp();
    engine::LogCapture caseLog;  // each case is a run of its own, with a log of its own
    layout.needLoad = true;
    layout.levelTest = c.levelTest;
    Kelvana::SceneManager::OpenScene(SceneID::Gameplay);
    Frames(30);
    // The scene must come up even when its level cannot be built, so code that uses the gameplay
    // object has to expect a null Level().
    ASSERT_NE(gameplay(), nullptr);
    EXPECT_EQ(gameplay()->Level(), nullptr);
    EXPECT_TRUE(caseLog.Contains(c.message));
  }
}

TEST_F(GameplayTest, TheFirstDragStartsTheRunAndTheSquadRunsToTheGoal) {
  Open();
  EXPECT_EQ(runner()->TrackSpeed(), 0.0f) << "the runner waits for the drag";
  auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<Kelvana::CanvasController>();
  canvas->OnDragStart();
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Play);
  EXPECT_EQ(runner()->TrackSpeed(), 8.0f);
  EXPECT_TRUE(runner()->canFire);
  // The stop brings the speed to 0, so a second drag that started the run again would show as a
  // speed of 8.
  runner()->ChangeState(PlayerController::PlayerState::Stop);
  canvas->OnDragStart();  // a second drag does not start anything again
  EXPECT_EQ(runner()->TrackSpeed(), 0.0f);
  runner()->ChangeState(PlayerController::PlayerState::Run);

  ASSERT_TRUE(RunUntil([] { return gameplay()->CurrentState() == Gameplay::State::Goal; }, 240));
  EXPECT_EQ(runner()->CurrentState(), PlayerController::PlayerState::Goal);
  EXPECT_FALSE(runner()->splineFollower->Enabled());
  EXPECT_FALSE(runner()->canFire);
  EXPECT_TRUE(gameplay()->finishController->cam2->ActiveSelf()) << "the finish camera takes over";
  EXPECT_FALSE(gameplay()->finishController->goal->ActiveSelf());
  EXPECT_FALSE(squad()->listChar2048s[0]->gameObject()->GetComponent<engine::BoxCollider>()->enabled);
  EXPECT_NEAR(runner()->transform()->Position().z, layout.goalZ, 1.0);
}

TEST_F(GameplayTest, TheProgressBarShowsTheShareOfTheTrackCoveredUnclamped) {
  // With no goal to end the run, the runner can pass finishZ, which is what takes the bar above 1.
  layout.withGoal = false;
  Open();
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<engine::Image>();
  // The value -1 cannot come from a share of the track covered going forward, so it shows that the
  // bar was left untouched before Play.
  bar->fillAmount = -1;
  Kelvana::HomeUI::Instance()->processBar = bar;
  Frames(2);
  EXPECT_EQ(bar->fillAmount, -1.0f) << "only while the run is on";
  gameplay()->Play();
  Frames(3);
  // The position is read one frame before the bar is checked, since the bar shows where the
  // previous frame left the runner. Reading both after the same frame would compare the bar with a
  // newer position.
  const float z = runner()->transform()->Position().z;  // the runner moves after the scene's update
  Frames(1);
  EXPECT_GT(z, 0.0f);
  EXPECT_NEAR(bar->fillAmount, z / layout.finishZ, 1e-4f);
  ASSERT_TRUE(RunUntil([] { return runner()->transform()->Position().z > layout.finishZ + 2; }, 400));
  Frames(1);
  EXPECT_GT(bar->fillAmount, 1.0f);
}

TEST_F(GameplayTest, WinPaysTheLevelRewardAndAdvancesOnceThenTheWinScreenOpens) {
  Profile::SetLevel(7);
  Open();
  gameplay()->Play();
  runner()->isWin = true;
  // Raised beforehand so that the check below shows the win clearing it.
  runner()->charIsAttack = true;
  Frames(1);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Win);
  EXPECT_FALSE(runner()->charIsAttack);
  // The reward follows the level just played, before the profile advances: 7 * 200 = 1400, where
  // the new level 8 would give 1600.
  EXPECT_EQ(Gameplay::CoinsEarned(), 1400);
  EXPECT_EQ(Profile::Level(), 8);
  // The loss that follows (the last board unit falls, a test button) changes nothing.
  runner()->isLose = true;
  gameplay()->loseButton->onClick.Invoke();
  gameplay()->winButton->onClick.Invoke();
  Frames(30);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Win);
  EXPECT_EQ(Gameplay::CoinsEarned(), 1400);
  EXPECT_EQ(Profile::Level(), 8);
  // Both the isLose flag and the lose button ask for a loss after the win, yet the message is
  // logged once, not once per request or per frame.
  EXPECT_EQ(log.Count("Gameplay: the attempt has ended in Win; Lose ignored"), 1u);
  ASSERT_TRUE(RunUntil([this] { return Loaded(SceneID::WinUI); }, 90));
  SettleQueue();
  EXPECT_FALSE(Loaded(SceneID::HomeUI));
  EXPECT_FALSE(Loaded(SceneID::LoseUI));
}

TEST_F(GameplayTest, TheFirstEndStateHoldsWhicheverFlagCameFirst) {
  const struct {
    const char* what;
    // With together set, both flags are up before the same frame and Win takes precedence. In the
    // other cases one flag gets two frames alone before both are raised.
    bool winFirst, loseFirst, together;
    Gameplay::State result;
    int coins;
  } cases[] = {
      {"both in one frame", false, false, true, Gameplay::State::Win, 200},
      {"lose, then win", false, true, false, Gameplay::State::Lose, 0},
      {"win, then lose", true, false, false, Gameplay::State::Win, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Open();
    gameplay()->Play();
    if (c.together) runner()->isWin = runner()->isLose = true;
    if (c.winFirst) runner()->isWin = true;
    if (c.loseFirst) runner()->isLose = true;
    Frames(2);
    // By now the end state is settled. Raising both flags again must change neither the state nor
    // the coins nor the level, and the 80 frames leave time for the end screen to load.
    runner()->isWin = runner()->isLose = true;
    Frames(80);
    EXPECT_EQ(gameplay()->CurrentState(), c.result);
    EXPECT_EQ(Gameplay::CoinsEarned(), c.coins);
    // Coins are paid only in the winning cases, so a non-zero amount stands for a win here: the
    // profile goes from level 1 to 2, and stays at 1 after a loss.
    EXPECT_EQ(Profile::Level(), c.coins ? 2 : 1);
    EXPECT_EQ(Loaded(SceneID::WinUI), c.result == Gameplay::State::Win);
    EXPECT_EQ(Loaded(SceneID::LoseUI), c.result == Gameplay::State::Lose);
  }
}

TEST_F(GameplayTest, ALossBeforeTheRunStartedStillShowsTheLoseScreen) {
  Open();
  ASSERT_EQ(gameplay()->homeUI, nullptr) << "the home screen is only taken when the run starts";
  // With homeUI still null, the way to the lose screen must not depend on the home screen having
  // been taken.
  gameplay()->loseButton->onClick.Invoke();
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Lose);
  EXPECT_TRUE(RunUntil([this] { return Loaded(SceneID::LoseUI); }, 90));
}

TEST_F(GameplayTest, TheRKeyRestartsUnderAFreshHomeScreenAndMoneyDisplay) {
  Open();
  gameplay()->Play();
  Gameplay* before = gameplay();
  Kelvana::HomeUI* home = Kelvana::HomeUI::Instance();
  Kelvana::GlobalUI* money = Kelvana::GlobalUI::Instance();
  ASSERT_NE(home, nullptr);
  ASSERT_NE(money, nullptr);
  // The references turn false when their objects are destroyed, so they can be tested after the
  // restart, when the raw pointers may no longer be followed. The pointer in before is only
  // compared, not dereferenced.
  engine::Ref<Kelvana::HomeUI> homeRef(home);
  engine::Ref<Kelvana::GlobalUI> moneyRef(money);
  PressR();
  // The request in progress is added to the waiting ones, so the total does not depend on whether
  // the first has already started.
  EXPECT_GE(Queue()->QueuedCount() + (Queue()->IsBusy() ? 1 : 0), 4u) << "two closes and the reload are queued";
  SettleQueue();
  Frames(10);
  ASSERT_NE(gameplay(), nullptr);
  EXPECT_NE(gameplay(), before);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Init);
  EXPECT_FALSE(homeRef) << "the old home screen is gone";
  EXPECT_FALSE(moneyRef);
  EXPECT_NE(Kelvana::HomeUI::Instance(), nullptr);
  EXPECT_NE(Kelvana::GlobalUI::Instance(), nullptr);
  EXPECT_NE(gameplay()->Level(), nullptr);
}

TEST_F(GameplayTest, TheGameWideStopSparesTheShellsTransitions) {
  float shell = 0, game = 0;
  // Only this tween carries the shell's id, which is what StopAllTweens spares; the second has no
  // id set and must freeze.
  engine::Tweens::Value(0, 1, 1, [&shell](float v) { shell = v; }).SetId(Kelvana::kShellTweenId);
  engine::Tweens::Value(0, 1, 1, [&game](float v) { game = v; });
  Frames(6);
  Gameplay::StopAllTweens();
  const float gameAtStop = game;
  Frames(6);
  // At 60 frames a second and a linear pace, 12 frames bring a one-second tween to about 0.2,
  // while one stopped after the first 6 would stand near 0.1. The bound of 0.15 lies between the
  // two.
  EXPECT_GT(shell, 0.15f);
  EXPECT_EQ(game, gameAtStop);
}

TEST_F(GameplayTest, CoinsOfALostRunAreNotCarriedAndAWinAfterTheRetryPaysItsReward) {
  Open();
  gameplay()->Play();
  Gameplay::SetCoinsEarned(50);  // a money box
  Gameplay::SetCoinsLost(30);    // the shop
  gameplay()->Lose();
  ASSERT_TRUE(RunUntil([this] { return Loaded(SceneID::LoseUI); }, 90));
  Gameplay::ReloadLevel();  // the retry
  SettleQueue();
  // The gameplay object can be absent during the reload and its level is built later, so both are
  // tested, in this order, before the level is used.
  ASSERT_TRUE(RunUntil([] { return gameplay() && gameplay()->Level(); }, 60));
  EXPECT_EQ(Gameplay::CoinsEarned(), 0) << "each level build starts the count again";
  EXPECT_EQ(Gameplay::CoinsLost(), 30) << "the shop's counter belongs to the screens";
  gameplay()->Play();
  gameplay()->Win();
  // A total of 250 here would mean that the 50 coins of the lost run had been carried over. The
  // loss left the profile at level 1, hence the reward of 200 and the step to level 2.
  EXPECT_EQ(Gameplay::CoinsEarned(), 200);
  EXPECT_EQ(Profile::Level(), 2);
}

TEST_F(GameplayTest, AnImpossibleStateIsRefused) {
  Open();
  // The bad value must be refused before anything is changed, so the state is still Init after the
  // throw.
  EXPECT_THROW(gameplay()->ChangeState(static_cast<Gameplay::State>(5)), std::out_of_range);
  EXPECT_EQ(gameplay()->CurrentState(), Gameplay::State::Init);
}

}  // namespace
}  // namespace runtest
