// The lose screen: gift progress of the level just lost, and the retry that settles the run's
// coins once, clears both counters and reloads the level.
#include "game/screens/LoseUI.h"

#include "game/screens/GlobalUI.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace screenstest {
namespace {

using Kelvana::Gameplay;
using Kelvana::LoseUI;
using Kelvana::Profile;
using Kelvana::SceneID;

class LoseUITest : public ScreensTest {
 protected:
  // The profile and the run's counters are set before either screen opens, so everything read on
  // opening already belongs to this case.
  LoseUI* OpenLose(std::int32_t level, std::int32_t coins, std::int32_t earned, std::int32_t lost) {
    SetProfile(level, coins);
    SetRun(earned, lost);
    Open<Kelvana::GlobalUI>(SceneID::GlobalUI);
    return Open<LoseUI>(SceneID::LoseUI);
  }
};

TEST_F(LoseUITest, GiftProgressCountsTheLostLevelInCyclesOfThree) {
  // The expected index is (level - 1) % 3: level 6 gives 5 % 3 = 2, so circles 0 and 1 are
  // complete, circle 2 is the next stage and the bar stands at 2/3. Level 7 starts a new cycle at
  // 0.
  const std::pair<std::int32_t, int> cases[] = {{1, 0}, {2, 1}, {6, 2}, {7, 0}};
  for (const auto& [level, index] : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    // The framework sets the fixture up once per test, so each case rebuilds it by hand to get a
    // fresh world.
    TearDown();
    SetUp();
    LoseUI* ui = OpenLose(level, 0, 0, 0);
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->listUnlockGiftCircles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const Kelvana::UnlockGiftCircle* c = ui->listUnlockGiftCircles[static_cast<size_t>(i)].Get();
      EXPECT_EQ(c->Complete->ActiveSelf(), i < index) << "circle " << i;
      EXPECT_EQ(c->nextStage->ActiveSelf(), i == index) << "circle " << i;
    }
    EXPECT_FLOAT_EQ(ui->processUnlockGift->fillAmount, static_cast<float>(index) / 3.0f);
  }
}

TEST_F(LoseUITest, RetrySettlesOnceClearsBothCountersAndReloads) {
  LoseUI* ui = OpenLose(4, 100, 1000, 300);
  ui->retryButton->onClick.Invoke();
  // The second press comes before the queued scene changes have run. The balance is 100 + 1000 -
  // 300 = 800; adding the run's 700 twice would give 1500.
  ui->retryButton->onClick.Invoke();
  EXPECT_EQ(Profile::CoinAmount(), 800);
  // Cleared, so the next run neither shows nor charges this run's shop spending again.
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
  EXPECT_EQ(Gameplay::CoinsLost(), 0);
  EXPECT_EQ(Profile::Level(), 4);

  FinishClosing();
  auto* m = Kelvana::SceneManager::Instance();
  EXPECT_EQ(m->GetLoadedScene(SceneID::LoseUI), nullptr);
  EXPECT_EQ(m->GetLoadedScene(SceneID::GlobalUI), nullptr);
  EXPECT_NE(m->GetLoadedScene(SceneID::Gameplay), nullptr);
}

TEST_F(LoseUITest, RetryAfterSpendingMoreThanEarnedLeavesTheBalance) {
  // The run's net is 200 - 500 = -300. A loss never charges that, so the balance stays at 100
  // instead of falling to -200.
  LoseUI* ui = OpenLose(2, 100, 200, 500);
  ui->retryButton->onClick.Invoke();
  EXPECT_EQ(Profile::CoinAmount(), 100);
  EXPECT_EQ(Gameplay::CoinsLost(), 0);
}

}  // namespace
}  // namespace screenstest
