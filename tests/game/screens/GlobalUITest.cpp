// The money display: plain balance on its first frame, balance + earned - spent after an update,
// the flying coins, and the shop budget it hands to the home screen at the goal.
#include "game/screens/GlobalUI.h"

#include "engine/core/Transform.h"
#include "game/screens/HomeUI.h"
#include "game/screens/MoneyEffectCanvas.h"
#include "game/screens/TextEffectCanvas.h"
#include "game/screens/Utility.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace screenstest {
namespace {

using Kelvana::GlobalUI;
using Kelvana::SceneID;
using Kelvana::Utility;

TEST_F(ScreensTest, MoneyDisplayShowsThePlainBalanceFirstAndTheRunAfterAnUpdate) {
  SetProfile(1, 1500);
  SetRun(250, 100);
  GlobalUI* ui = Open<GlobalUI>(SceneID::GlobalUI);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(GlobalUI::Instance(), ui);
  EXPECT_EQ(ui->moneyTxt->text, Utility::Convert(1500));
  Frames(3);  // it does not follow the counters by itself
  EXPECT_EQ(ui->moneyTxt->text, Utility::Convert(1500));

  ui->UpdateMoney(false);
  EXPECT_EQ(ui->moneyTxt->text, Utility::Convert(1650));
  EXPECT_EQ(ui->parent->ChildCount(), 0);

  // A shop purchase lowers the counter although the balance waits for the end of the level.
  Kelvana::Gameplay::SetCoinsLost(600);
  ui->UpdateMoney(false);
  EXPECT_EQ(ui->moneyTxt->text, Utility::Convert(1150));
  EXPECT_EQ(Kelvana::Profile::CoinAmount(), 1500);
}

TEST_F(ScreensTest, FlyingCoinsHeadForTheCounterAndHideTogether) {
  GlobalUI* ui = Open<GlobalUI>(SceneID::GlobalUI);
  ui->UpdateMoney(true);
  ASSERT_EQ(ui->parent->ChildCount(), 1);
  engine::Transform* effect = ui->parent->GetChild(0);
  ASSERT_NE(effect->gameObject()->GetComponent<Kelvana::MoneyEffectCanvas>(), nullptr);
  ASSERT_GT(effect->ChildCount(), 0);
  const engine::Vector3 target = ui->moneyTarget->Position();
  engine::Transform* coin = effect->GetChild(0);
  const float before = glm::length(coin->Position() - target);

  Frames(36);  // 0.6 s
  EXPECT_LT(glm::length(coin->Position() - target), before);
  EXPECT_TRUE(effect->gameObject()->ActiveSelf());
  Frames(40);  // past 1.2 s: hidden, not destroyed
  EXPECT_FALSE(effect->gameObject()->ActiveSelf());
  EXPECT_EQ(ui->parent->ChildCount(), 1);

  // The next box replays the hidden copy from the coins' first places; one still playing is left
  // alone and a second copy made.
  ui->UpdateMoney(true);
  ASSERT_EQ(ui->parent->ChildCount(), 1);
  EXPECT_TRUE(effect->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(glm::length(coin->Position() - target), before);
  ui->UpdateMoney(true);
  EXPECT_EQ(ui->parent->ChildCount(), 2);
  Frames(80);
  EXPECT_FALSE(effect->gameObject()->ActiveSelf());
  EXPECT_FALSE(ui->parent->GetChild(1)->gameObject()->ActiveSelf());
}

TEST_F(ScreensTest, AtTheGoalAnUpdateHandsTheShopItsBudget) {
  SetProfile(1, 400);
  Kelvana::HomeUI* home = Open<Kelvana::HomeUI>(SceneID::HomeUI);
  GlobalUI* ui = Open<GlobalUI>(SceneID::GlobalUI);
  auto* gameplay = engine::GameObject::Create("Gameplay")->AddComponent<Kelvana::Gameplay>();
  SetRun(300, 50);

  ui->UpdateMoney(true);
  EXPECT_EQ(home->amountMoney, 0);  // not at the goal
  gameplay->isGoal = true;
  ui->UpdateMoney(false);
  EXPECT_EQ(home->amountMoney, 0);  // only with the effect
  ui->UpdateMoney(true);
  EXPECT_EQ(home->amountMoney, 650);
}

TEST_F(ScreensTest, EffectsWithoutCoinsStayAndTextPopsHideAfterASecond) {
  // An effect without coins starts nothing, so nothing hides it either.
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<Kelvana::MoneyEffectCanvas>();
  bare->Init(engine::GameObject::Create("Target")->transform());
  Frames(90);
  EXPECT_TRUE(bare->gameObject()->ActiveSelf());

  auto* pop = engine::GameObject::Create("Pop")->AddComponent<Kelvana::TextEffectCanvas>();
  Frames(10);
  EXPECT_GT(pop->transform()->LocalScale().x, 1.5f);  // punching out
  Frames(40);
  pop->gameObject()->SetActive(false);
  pop->gameObject()->SetActive(true);  // shown again: a fresh second from here
  Frames(40);
  EXPECT_TRUE(pop->gameObject()->ActiveSelf());
  Frames(25);
  EXPECT_FALSE(pop->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(pop->transform()->LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace screenstest
