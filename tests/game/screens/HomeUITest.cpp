// The home screen: what its first frame shows, the upgrades paid from the balance or through a
// watched video, the panel closing when the run starts, and presses that fall through its empty
// areas to the game below.
#include "game/screens/HomeUI.h"

#include <functional>
#include <string>

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/runner/Char2048.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/Utility.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace screenstest {
namespace {

using Kelvana::HomeUI;
using Kelvana::Profile;
using Kelvana::SceneID;
using Kelvana::Utility;

class HomeUITest : public ScreensTest {
 protected:
  HomeUI* OpenHome() {
    money = Open<Kelvana::GlobalUI>(SceneID::GlobalUI);
    return Open<HomeUI>(SceneID::HomeUI);
  }
  Kelvana::GlobalUI* money = nullptr;
};

TEST_F(HomeUITest, FirstFrameShowsLevelsPricesAndTheStartHint) {
  SetProfile(7, 1000, 3, 5);
  HomeUI* ui = OpenHome();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(HomeUI::Instance(), ui);
  EXPECT_EQ(ui->LvTxtOld->text, "7");
  EXPECT_EQ(ui->lvTxtNew->text, "8");
  EXPECT_EQ(ui->fireRateLvTxtOld->text, "3");
  EXPECT_EQ(ui->fireRateLvTxtNew->text, "4");
  EXPECT_EQ(ui->DmgLvTxtOld->text, "5");
  EXPECT_EQ(ui->DmgLvTxtNew->text, "6");
  const ::DataConfig& config = ui->dataConfig();
  EXPECT_EQ(ui->fireRatePriceInt, 3 * config.goldPerLvFirerate);
  EXPECT_EQ(ui->DmgPriceInt, 5 * config.goldPerLvDmg);
  EXPECT_EQ(ui->fireRatePriceTxt->text, Utility::Convert(ui->fireRatePriceInt));
  EXPECT_EQ(ui->processBar->fillAmount, 0);
  EXPECT_TRUE(ui->x2Bigger->gameObject()->ActiveInHierarchy());

  // The hand slides out to the left first, then sweeps back and forth.
  const float start = ui->hand->transform()->LocalPosition().x;
  Frames(30);
  EXPECT_LT(ui->hand->transform()->LocalPosition().x, start);
  Frames(40);
  EXPECT_TRUE(ui->tweener2.IsActive());
}

TEST_F(HomeUITest, UpgradesPayFromTheBalanceOrAskForAVideoWhenShort) {
  struct Upgrade {
    const char* name;
    std::function<void(HomeUI*)> press;
    std::function<std::int32_t()> level;
    std::function<std::int32_t(const ::DataConfig&)> perLevel;
    std::function<engine::Ref<engine::Label>(HomeUI*)> levelText;
    std::function<engine::Ref<engine::GameObject>(HomeUI*)> badge;
    const char* place;
  };
  const Upgrade upgrades[] = {
      {"fire rate", [](HomeUI* h) { h->fireRateBtt->onClick.Invoke(); }, &Profile::LevelFireRate,
       [](const ::DataConfig& c) { return c.goldPerLvFirerate; }, [](HomeUI* h) { return h->fireRateLvTxtOld; },
       [](HomeUI* h) { return h->adsFirerate; }, HomeUI::kFireRatePlace},
      {"damage", [](HomeUI* h) { h->DmgBtt->onClick.Invoke(); }, &Profile::LevelDmg,
       [](const ::DataConfig& c) { return c.goldPerLvDmg; }, [](HomeUI* h) { return h->DmgLvTxtOld; },
       [](HomeUI* h) { return h->adsDmg; }, HomeUI::kDmgPlace},
  };
  for (const Upgrade& u : upgrades) {
    SCOPED_TRACE(u.name);
    TearDown();
    SetUp();
    SetProfile(1, 0, 2, 2);
    SetRun(40, 0);
    HomeUI* ui = OpenHome();
    const std::int32_t price = 2 * u.perLevel(ui->dataConfig());

    // Exactly the price: paid with coins, and the counter follows at once.
    Profile::SetCoinAmount(price);
    ui->CheckUpdateButton();
    EXPECT_FALSE(u.badge(ui)->ActiveSelf());
    u.press(ui);
    EXPECT_EQ(Profile::CoinAmount(), 0);
    EXPECT_EQ(u.level(), 3);
    EXPECT_EQ(u.levelText(ui)->text, "3");
    EXPECT_EQ(money->moneyTxt->text, Utility::Convert(40));
    EXPECT_TRUE(u.badge(ui)->ActiveSelf());  // 0 coins cannot pay the next one

    // One coin short: the same button asks for a video; only a watched one upgrades, for free.
    const std::int32_t next = 3 * u.perLevel(ui->dataConfig());
    Profile::SetCoinAmount(next - 1);
    u.press(ui);
    EXPECT_EQ(Kelvana::Ads::Instance()->RewardedVideoPlace(), u.place);
    CloseVideoEarly();
    EXPECT_EQ(u.level(), 3);
    u.press(ui);
    WatchVideo();
    EXPECT_EQ(u.level(), 4);
    EXPECT_EQ(Profile::CoinAmount(), next - 1);
  }
}

TEST_F(HomeUITest, RunStartClosesThePanelAndTheBarFollowsTheTrack) {
  HomeUI* ui = OpenHome();
  ui->CloseUpdate();
  EXPECT_FALSE(ui->UpdateUIGO->ActiveSelf());
  EXPECT_FALSE(ui->tweener.IsActive());
  ui->SetProgressBar(0.4f);
  EXPECT_FLOAT_EQ(ui->processBar->fillAmount, 0.4f);
  ui->SetProgressBar(1.2f);  // not clamped
  EXPECT_FLOAT_EQ(ui->processBar->fillAmount, 1.2f);
  EXPECT_TRUE(ui->levelProgress->ActiveInHierarchy());

  ui->EndTween();
  EXPECT_FALSE(ui->tweener1.IsActive());
  EXPECT_FALSE(ui->tweener2.IsActive());
}

TEST_F(HomeUITest, WatchedBiggerVideoDoublesTheFirstFighterAndRetiresTheOfferPastSixteen) {
  for (const auto& [level, offerStays] : {std::pair{8, true}, std::pair{16, false}}) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    TearDown();
    SetUp();
    HomeUI* ui = OpenHome();
    // A running level with a squad of one; no frame runs after this, so only the rule acts.
    auto* gameplay = engine::GameObject::Create("Gameplay")->AddComponent<Kelvana::Gameplay>();
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<PlayerController>();
    auto* squad = engine::GameObject::Create("Squad")->AddComponent<ChildController>();
    auto* fighter = engine::GameObject::Create("Fighter")->AddComponent<Char2048>();
    gameplay->playerController = runner;
    runner->childController = squad;
    fighter->currentLevel = level;
    squad->listChar2048s.emplace_back(fighter);

    // The merge effect's template comes with the run's content; a bare one stands in until then.
    if (!engine::Templates::Has("EffectMerge"))
      engine::Templates::Register("EffectMerge", [](const engine::Json&, engine::Transform* parent) {
        return engine::GameObject::Create("EffectMerge", parent);
      });

    ui->x2Bigger->onClick.Invoke();
    EXPECT_EQ(Kelvana::Ads::Instance()->RewardedVideoPlace(), HomeUI::kBiggerPlace);
    CloseVideoEarly();
    EXPECT_EQ(fighter->currentLevel, level);
    ui->x2Bigger->onClick.Invoke();
    WatchVideo();
    EXPECT_EQ(fighter->currentLevel, 2 * level);
    EXPECT_EQ(ui->x2Bigger->gameObject()->ActiveSelf(), offerStays);
  }
}

// The home screen and the counter lie over the gameplay canvas for the whole level: only their
// buttons may take presses, or the drag that starts and steers the run would be swallowed.
TEST_F(HomeUITest, OnlyButtonsTakePresses) {
  HomeUI* home = OpenHome();
  for (engine::Transform* root : {home->transform(), money->transform()}) {
    for (engine::Graphic* g : root->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
      if (!g->raycastTarget) continue;
      bool onButton = false;
      for (engine::Transform* t = g->transform(); t && !onButton; t = t->Parent())
        onButton = t->gameObject()->GetComponent<engine::Button>() != nullptr;
      EXPECT_TRUE(onButton) << g->gameObject()->Name() << " takes presses";
    }
  }
}

}  // namespace
}  // namespace screenstest
