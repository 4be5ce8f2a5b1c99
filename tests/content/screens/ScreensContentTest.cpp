// The screens' scene assets: every reference the screens read is wired, and the chest and the
// flying-coins template have the children their rules walk.
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/HomeUI.h"
#include "game/screens/LoseUI.h"
#include "game/screens/MoneyEffectCanvas.h"
#include "game/screens/WinUI.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace screenstest {
namespace {

using Kelvana::SceneID;

// A failed ASSERT leaves only this helper; the calling test goes on to its next check.
void ExpectCircles(const Kelvana::GiftCircles& circles) {
  ASSERT_EQ(circles.size(), 3u);  // the fills assume three
  for (const auto& c : circles) {
    // Must come before the two reads below, which go through the handle and would crash on an
    // unset one.
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->nextStage);
    EXPECT_TRUE(c->Complete);
  }
}

TEST_F(ScreensTest, ScreenAssetsWireEveryReference) {
  auto* home = Open<Kelvana::HomeUI>(SceneID::HomeUI);
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->dataConfigSO);
  // The double negation turns handles of different types into plain bools so that one list can
  // hold them all. A failure tells that something is unwired but not which entry, so look through
  // the whole list.
  for (bool wired : {!!home->UpdateUIGO, !!home->fireRateBtt, !!home->DmgBtt, !!home->fireRatePriceTxt, !!home->DmgPriceTxt,
                     !!home->fireRateLvTxtOld, !!home->fireRateLvTxtNew, !!home->DmgLvTxtOld, !!home->DmgLvTxtNew,
                     !!home->updateArrowFireRate, !!home->updateArrowDmg, !!home->adsFirerate, !!home->adsDmg,
                     !!home->lvTxtNew, !!home->LvTxtOld, !!home->processBar, !!home->x2Bigger, !!home->hand,
                     !!home->levelProgress})
    EXPECT_TRUE(wired);

  auto* money = Open<Kelvana::GlobalUI>(SceneID::GlobalUI);
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE(money->moneyTxt && money->moneyTarget && money->parent);
  // Builds the effect from the reference the screen itself holds, so a wrong template there fails
  // here as well.
  engine::GameObject* effect = engine::Templates::Instantiate(money->moneyEffet);
  EXPECT_NE(effect->GetComponent<Kelvana::MoneyEffectCanvas>(), nullptr);
  EXPECT_GT(effect->transform()->ChildCount(), 0);

  // The profile is set before the win screen opens, so that the screen is built for this level.
  SetProfile(5, 0);  // a gift level, so the chest is shown too
  auto* win = Open<Kelvana::WinUI>(SceneID::WinUI);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->watchAdButton && win->noThanksButton && win->processUnlockGift && win->moneyAds && win->arrowXMoney);
  ExpectCircles(win->listUnlockGiftCircles);
  ASSERT_TRUE(win->gift);
  // Three children are needed because the next line reads child 2; the assertion stops the test
  // before it can reach past the end.
  ASSERT_GE(win->gift->transform()->ChildCount(), 3);
  EXPECT_GE(win->gift->transform()->GetChild(2)->ChildCount(), 2);

  auto* lose = Open<Kelvana::LoseUI>(SceneID::LoseUI);
  ASSERT_NE(lose, nullptr);
  EXPECT_TRUE(lose->retryButton && lose->processUnlockGift);
  ExpectCircles(lose->listUnlockGiftCircles);
}

}  // namespace
}  // namespace screenstest
