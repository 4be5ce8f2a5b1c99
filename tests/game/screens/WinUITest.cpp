// The win screen: gift progress by level, the multiplier sweep, the two ways to take the reward,
// closing once, and the gift chest's coins.
#include "game/screens/WinUI.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/shell/ShellTweens.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/Utility.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace screenstest {
namespace {

using Kelvana::Gameplay;
using Kelvana::Profile;
using Kelvana::SceneID;
using Kelvana::WinUI;

class WinUITest : public ScreensTest {
 protected:
  WinUI* OpenWin(std::int32_t level, std::int32_t coins, std::int32_t earned, std::int32_t lost) {
    SetProfile(level, coins);
    SetRun(earned, lost);
    Open<Kelvana::GlobalUI>(SceneID::GlobalUI);
    return Open<WinUI>(SceneID::WinUI);
  }
  // Holds the arrow at local x so the multiplier stays put.
  void HoldArrow(WinUI* ui, float x) {
    ui->tweener.Kill();
    ui->tweener1.Kill();
    engine::Transform* t = ui->arrowXMoney->transform();
    t->SetLocalPosition({x, t->LocalPosition().y, 0});
    Frames(1);
  }
  static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveSelf(); }
  void ExpectReloaded() {
    auto* m = Kelvana::SceneManager::Instance();
    EXPECT_EQ(m->GetLoadedScene(SceneID::WinUI), nullptr);
    EXPECT_EQ(m->GetLoadedScene(SceneID::GlobalUI), nullptr);
    EXPECT_NE(m->GetLoadedScene(SceneID::Gameplay), nullptr);
  }
};

TEST_F(WinUITest, MultiplierZonesHaveStrictInnerEdges) {
  const std::pair<float, int> cases[] = {{0, 3},   {59.9f, 3}, {-59.9f, 3}, {60, 2},     {-60, 2},
                                         {149.9f, 2}, {150, 1}, {-150, 1},  {200, 1}};
  for (const auto& [x, m] : cases) EXPECT_EQ(WinUI::MultiplierAt(x), m) << "x = " << x;
}

TEST_F(WinUITest, GiftProgressFollowsTheAdvancedLevelInCyclesOfFour) {
  struct Case {
    std::int32_t level;
    int complete;  // circles 0..complete-1 reached
    int next;      // -1: none
    float fill;
    bool gift;
  };
  const Case cases[] = {{2, 1, 1, 1 / 3.0f, false}, {7, 2, 2, 2 / 3.0f, false}, {4, 3, -1, 1, false}, {5, 3, -1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level);
    TearDown();
    SetUp();
    WinUI* ui = OpenWin(c.level, 0, 0, 0);
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(ui->listUnlockGiftCircles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const Kelvana::UnlockGiftCircle* circle = ui->listUnlockGiftCircles[static_cast<size_t>(i)].Get();
      EXPECT_EQ(Active(circle->Complete), i < c.complete) << "circle " << i;
      EXPECT_EQ(Active(circle->nextStage), i == c.next) << "circle " << i;
    }
    EXPECT_FLOAT_EQ(ui->processUnlockGift->fillAmount, c.fill);
    EXPECT_EQ(Active(ui->gift), c.gift);
  }
}

TEST_F(WinUITest, WatchedVideoPaysTheMultiplierInForceAndClosesOnce) {
  WinUI* ui = OpenWin(3, 100, 1000, 300);
  HoldArrow(ui, 100);
  EXPECT_EQ(ui->multiply, 2);
  EXPECT_EQ(ui->moneyAds->text, Kelvana::Utility::Convert(2000));

  ui->watchAdButton->onClick.Invoke();
  EXPECT_EQ(Kelvana::Ads::Instance()->RewardedVideoPlace(), WinUI::kVideoPlace);
  CloseVideoEarly();  // not watched: nothing changes and the offer stays
  EXPECT_EQ(Profile::CoinAmount(), 100);
  EXPECT_FALSE(ui->Closing());

  HoldArrow(ui, 0);
  ui->watchAdButton->onClick.Invoke();
  WatchVideo();
  EXPECT_EQ(Profile::CoinAmount(), 100 - 300 + 3 * 1000);
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
  EXPECT_EQ(Gameplay::CoinsLost(), 0);
  EXPECT_TRUE(ui->adsCliked);

  // Frozen from here on, and a late "no thanks" pays nothing more.
  engine::Transform* arrow = ui->arrowXMoney->transform();
  arrow->SetLocalPosition({180, arrow->LocalPosition().y, 0});
  Frames(1);
  EXPECT_EQ(ui->multiply, 3);
  ui->noThanksButton->onClick.Invoke();
  EXPECT_EQ(Profile::CoinAmount(), 2800);

  FinishClosing();
  ExpectReloaded();
}

TEST_F(WinUITest, NoThanksTakesThePlainRewardOnceAndReloads) {
  WinUI* ui = OpenWin(3, 50, 1000, 300);
  // The close stops the game's tweens but spares the shell's, whose screen changes wait on them.
  const engine::TweenHandle game = engine::Tweens::DelayedCall(100, [] {});
  const engine::TweenHandle shell = engine::Tweens::DelayedCall(100, [] {}).SetId(Kelvana::kShellTweenId);
  ui->noThanksButton->onClick.Invoke();
  ui->noThanksButton->onClick.Invoke();
  EXPECT_EQ(Profile::CoinAmount(), 750);
  EXPECT_EQ(Profile::Level(), 3);  // advanced by the gameplay scene before, never here
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
  EXPECT_EQ(Gameplay::CoinsLost(), 0);
  FinishClosing();
  ExpectReloaded();
  EXPECT_FALSE(game.IsActive());
  EXPECT_TRUE(shell.IsActive());
}

TEST_F(WinUITest, GiftChestPaysWhenItOpens) {
  WinUI* ui = OpenWin(5, 10, 0, 0);
  Frames(30);
  EXPECT_EQ(Profile::CoinAmount(), 10);  // still squashing
  Frames(70);
  EXPECT_EQ(Profile::CoinAmount(), 10 + WinUI::kGiftCoins);
  EXPECT_TRUE(ui->GiftPaid());
  EXPECT_EQ(Kelvana::GlobalUI::Instance()->moneyTxt->text, Kelvana::Utility::Convert(3010));
  ui->noThanksButton->onClick.Invoke();
  FinishClosing();
  EXPECT_EQ(Profile::CoinAmount(), 10 + WinUI::kGiftCoins);
}

TEST_F(WinUITest, GiftCoinsArePaidOnceWhenTheScreenClosesBeforeTheChestOpens) {
  WinUI* ui = OpenWin(9, 10, 200, 0);
  Frames(10);
  ui->noThanksButton->onClick.Invoke();
  EXPECT_EQ(Profile::CoinAmount(), 10 + 200 + WinUI::kGiftCoins);
  // The chest's own chain runs on while the shield comes up; it must not pay again.
  FinishClosing();
  Frames(120);
  EXPECT_EQ(Profile::CoinAmount(), 10 + 200 + WinUI::kGiftCoins);
  ExpectReloaded();
}

}  // namespace
}  // namespace screenstest
