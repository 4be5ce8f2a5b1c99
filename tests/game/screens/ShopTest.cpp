// The home screen's unit shop at the goal: buying with the run's money while it covers the price,
// through a rewarded video otherwise, nothing at all without a free slot; and the level-1 hint.

#include "tests/game/finish/BoardFixture.h"

namespace boardtest {
namespace {

class ShopTest : public BoardFixture {
 protected:
  // A missing button counts as hidden, so expecting false passes for a null reference too.
  static bool Shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject()->ActiveSelf(); }
  // The reward has to be reported before the close, because a close without a reward stands for a
  // video stopped early.
  static void WatchVideo() {
    Kelvana::Ads::Instance()->OnRewardedVideoRewarded();
    Kelvana::Ads::Instance()->OnRewardedVideoClosed();
  }
};

TEST_F(ShopTest, TheRunsMoneyPaysWhileItCoversThePriceAndAVideoTakesOverAfter) {
  // 60 saved plus 40 earned make exactly 100, the first price, which tests the boundary where
  // coins still pay.
  WriteSave({}, 60);
  OpenBoard();
  Kelvana::Gameplay::SetCoinsEarned(40);
  ReachGoal();
  Kelvana::HomeUI* home = Home();
  EXPECT_EQ(home->amountMoney, 100);
  EXPECT_FALSE(home->levelProgress->ActiveSelf());
  EXPECT_TRUE(Shown(home->startFight));
  EXPECT_TRUE(Shown(home->BuyShot));
  EXPECT_FALSE(Shown(home->BuyShotAds)) << "exactly the price pays with coins";
  const size_t before = Board()->listCharFinish.size();

  // Paying takes the shown money to 0, adds 100 to the run's spending and raises the price from
  // 100 to 200. The video button then takes over, since 0 no longer covers the price.
  home->BuyShot->onClick.Invoke();
  EXPECT_EQ(Board()->listCharFinish.size(), before + 1);
  EXPECT_EQ(Board()->listCharFinish.back()->currentLevel, 2);
  EXPECT_EQ(home->amountMoney, 0);
  EXPECT_EQ(Kelvana::Gameplay::CoinsLost(), 100);
  EXPECT_EQ(Kelvana::Profile::ShotCost(), 200);
  EXPECT_EQ(home->BuyShotText->text, "200");
  EXPECT_TRUE(Shown(home->BuyShotAds));
  EXPECT_FALSE(Shown(home->BuyShot));
  EXPECT_EQ(Kelvana::Profile::CoinAmount(), 60) << "settled on the win or lose screen";

  // The melee price is still 100 with no money left, so this purchase goes through the video too.
  // The click alone adds no unit; it arrives once the reward is reported.
  home->BuyMeleeAds->onClick.Invoke();
  EXPECT_TRUE(Board()->listTeammateFinish.empty()) << "nothing until the video is watched";
  WatchVideo();
  ASSERT_EQ(Board()->listTeammateFinish.size(), 1u);
  EXPECT_EQ(Board()->listTeammateFinish[0]->currentLevel, 3);
  EXPECT_EQ(Kelvana::Profile::MeleeCost(), 100) << "a video purchase keeps the price";
  EXPECT_EQ(Kelvana::Gameplay::CoinsLost(), 100);
}

TEST_F(ShopTest, AFullBoardSellsNothingUntilAMergeFreesASlot) {
  WriteSave({}, 1000);
  // Set before the board opens. With 1000 coins the price is no obstacle, so only the lack of
  // slots can block a purchase.
  board.slots = 2;
  OpenBoard();
  ReachGoal();  // the one member takes slot 0
  PutShooter(1, 2);
  Kelvana::HomeUI* home = Home();
  // The second shooter was put on the board by the test and not bought, so the buttons are
  // re-evaluated by hand.
  home->CheckBuyShot();
  home->CheckBuyMelee();
  EXPECT_FALSE(home->BuyShot->interactable);
  EXPECT_FALSE(home->BuyMelee->interactable);
  EXPECT_FALSE(Shown(home->BuyShotAds));
  // Calls the handler directly, past the disabled button, to show that the handler itself refuses
  // when no slot is free.
  home->OnClickBuyShot();
  EXPECT_EQ(Board()->listCharFinish.size(), 2u);
  EXPECT_EQ(home->amountMoney, 1000) << "nothing charged";
  EXPECT_EQ(Kelvana::Profile::ShotCost(), 100);

  // Dropping the second shooter on the first leaves one unit and frees a slot. Both buttons must
  // come back without the test calling the checks again.
  DragTo(Board()->listCharFinish[1].Get(), Board()->listCharFinish[0]->transform()->Position());
  ASSERT_EQ(Board()->listCharFinish.size(), 1u);
  EXPECT_TRUE(home->BuyShot->interactable);
  EXPECT_TRUE(home->BuyMelee->interactable);
}

TEST_F(ShopTest, ABoughtUnitNeverTakesTheLastOfTwoOrMoreFreeSlots) {
  WriteSave({}, 100000);
  OpenBoard();
  ReachGoal();  // the one member takes slot 0
  // Together with the member in slot 0 this fills slots 0 to 3 and leaves 4 and 5 free.
  for (int i = 1; i < 4; ++i) PutShooter(i, 4);
  for (int k = 0; k < 3; ++k) {
    Home()->OnClickBuyMelee();
    EXPECT_EQ(Board()->listTeammateFinish.back()->slotIndex(), 4) << "of slots 4 and 5, the first";
    // Undoes the purchase so that each round starts with the same two free slots. The list entry
    // goes last, because the two lines before it reach the unit through back().
    Board()->listTeammateFinish.back()->ResetSlot();
    Board()->listTeammateFinish.back()->gameObject()->SetActive(false);
    Board()->listTeammateFinish.pop_back();
  }
}

TEST_F(ShopTest, OnLevelOneTheShopHintGoesWithTheFirstReleaseAnywhere) {
  WriteSave({}, 0, 1);
  OpenBoard();
  ReachGoal();
  Kelvana::HomeUI* home = Home();
  ASSERT_TRUE(home->tutorial->ActiveSelf());
  Frames(20);
  // Either tween may be the one running at this point, so one active tween is enough; after the
  // release both must have stopped.
  EXPECT_TRUE(home->tweener4.IsActive() || home->tweener5.IsActive());
  Mouse(engine::InputEvent::Type::MouseDown, {100, 100});
  EXPECT_TRUE(home->tutorial->ActiveSelf());
  // The press alone leaves the hint up; it is the release that hides it, even at a point away from
  // the shop buttons.
  Mouse(engine::InputEvent::Type::MouseUp, {100, 100});
  EXPECT_FALSE(home->tutorial->ActiveSelf());
  EXPECT_FALSE(home->tweener4.IsActive());
  EXPECT_FALSE(home->tweener5.IsActive());
}

TEST_F(ShopTest, LaterLevelsShowNoShopHint) {
  // The same empty balance as in the test above, with only the level changed from 1 to 2, so the
  // level alone decides whether the hint shows.
  WriteSave({}, 0, 2);
  OpenBoard();
  ReachGoal();
  EXPECT_FALSE(Home()->tutorial->ActiveSelf());
}

}  // namespace
}  // namespace boardtest
