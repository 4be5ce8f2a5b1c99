/*
 * Drives the home screen from the upgrade offers to the unit shop. Awake publishes the instance
 * and wires the buttons; Start fills the labels and keeps the shop hidden until ShowBuyGunButton
 * opens it. Upgrades go through BuyUpgrade and spend the profile's coins, while shop purchases go
 * through Buy and spend `amountMoney`, which ShowBuyGunButton must have set first. Both paths turn
 * to a rewarded video when the money falls short, and both end by recomputing prices and button
 * states, so the next press works with current figures.
 */
#include "game/screens/HomeUI.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/RunState.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/level/Gameplay.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/HomeSquad.h"
#include "game/screens/Utility.h"
#include "game/services/Ads.h"
#include "game/services/Profile.h"
#include "game/services/SimpleTween.h"
#include "game/services/SoundManager.h"

namespace Kelvana {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;

namespace {
// Everything the class keeps beyond one screen, in one place.
struct HomeUIStatics {
  engine::Ref<HomeUI> instance;
};
// The run's own: a new run starts afresh.
HomeUIStatics& Statics() { return engine::RunLocal<HomeUIStatics>(); }

// This helper and the ones below skip a null reference, so a scene may leave a label, object or
// button unset.
void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->text = text;
}
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
template <class C>
void ShowComponent(const engine::Ref<C>& c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}
// Asks for the state in the hierarchy: an object that is itself active still counts as hidden
// under an inactive parent.
bool VisibleInHierarchy(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
}  // namespace

HomeUI* HomeUI::Instance() { return Statics().instance.Get(); }

void HomeUI::Awake() {
  Statics().instance = this;
  WireButtons();
}

void HomeUI::OnDestroy() {
  // The check matters when a newer screen has registered before this one is destroyed: its entry
  // must stay.
  if (Statics().instance == this) Statics().instance = nullptr;
}

const ::DataConfig& HomeUI::dataConfig() const {
  if (!dataConfigSO) throw std::logic_error("HomeUI '" + gameObject()->Name() + "': dataConfigSO is not set");
  return dataConfigSO->DataConfig;
}

FinishController* HomeUI::finishController() const {
  // Looked up afresh on each call and never stored, so no controller is kept from a gameplay scene
  // that has since been replaced.
  Gameplay* g = Gameplay::Instance();
  return g ? g->finishController.Get() : nullptr;
}

PlayerController* HomeUI::playerController() const {
  Gameplay* g = Gameplay::Instance();
  return g ? g->playerController.Get() : nullptr;
}

void HomeUI::WireButtons() {
  engine::Ref<HomeUI> self = this;
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (HomeUI::*action)()) {
    if (button)
      button->onClick.AddListener([self, action] {
        if (HomeUI* h = self.Get()) (h->*action)();
      });
  };
  bind(fireRateBtt, &HomeUI::OnFirerateUpgrade);
  bind(DmgBtt, &HomeUI::OnDmgUpgrate);
  bind(x2Bigger, &HomeUI::OnClickBigger);
  bind(BuyShot, &HomeUI::OnClickBuyShot);
  // The coin and video buttons of a unit share one handler; Buy decides between paying and a video
  // from the money at the moment of the press.
  bind(BuyShotAds, &HomeUI::OnClickBuyShot);
  bind(BuyMelee, &HomeUI::OnClickBuyMelee);
  bind(BuyMeleeAds, &HomeUI::OnClickBuyMelee);
  bind(startFight, &HomeUI::OnClickStartFight);
}

void HomeUI::Start() {
  const std::int32_t level = Profile::Level();
  // Widened to 64 bits so that adding 1 cannot overflow at the largest 32-bit level.
  SetText(lvTxtNew, std::to_string(std::int64_t{level} + 1));
  SetText(LvTxtOld, std::to_string(level));
  if (processBar) processBar->fillAmount = 0;
  ShowUpgradeLevels();
  ComputePrices();
  if (x2Bigger) tweener = SimpleTween::HeartBeat(x2Bigger->transform(), 1.1f, 0.5f);
  CheckUpdateButton();
  for (const auto* b : {&BuyShot, &BuyMelee, &BuyShotAds, &BuyMeleeAds, &startFight}) ShowComponent(*b, false);
  Show(levelProgress, true);
  StartHandHint();
  // The playable ad is level 1 as it comes: nothing to buy before the run.
  if (engine::Application::InsidePlayableAd()) {
    Show(UpdateUIGO, false);
    ShowComponent(x2Bigger, false);
  }
}

// Multiplies in 64 bits and then clamps: level 3 at 50 coins gives 150, while level 100000 at
// 50000 coins would be 5000000000 and becomes 2147483647 instead of wrapping to a wrong price.
std::int32_t HomeUI::UpgradePrice(std::int32_t level, std::int32_t coinsPerLevel) {
  const std::int64_t price = std::int64_t{level} * coinsPerLevel;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(price, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void HomeUI::ShowUpgradeLevels() {
  const std::int32_t fireRate = Profile::LevelFireRate();
  const std::int32_t dmg = Profile::LevelDmg();
  SetText(fireRateLvTxtOld, std::to_string(fireRate));
  SetText(fireRateLvTxtNew, std::to_string(std::int64_t{fireRate} + 1));
  SetText(DmgLvTxtOld, std::to_string(dmg));
  SetText(DmgLvTxtNew, std::to_string(std::int64_t{dmg} + 1));
}

// Needs dataConfigSO, since dataConfig() throws without it. The stored prices serve the labels and
// CheckUpdateButton; an upgrade press works out its own price again.
void HomeUI::ComputePrices() {
  const ::DataConfig& config = dataConfig();
  fireRatePriceInt = UpgradePrice(Profile::LevelFireRate(), config.goldPerLvFirerate);
  DmgPriceInt = UpgradePrice(Profile::LevelDmg(), config.goldPerLvDmg);
  SetText(fireRatePriceTxt, Utility::Convert(fireRatePriceInt));
  SetText(DmgPriceTxt, Utility::Convert(DmgPriceInt));
}

void HomeUI::CheckUpdateButton() {
  ComputePrices();
  const std::int32_t coins = Profile::CoinAmount();
  Show(adsFirerate, coins < fireRatePriceInt);
  Show(adsDmg, coins < DmgPriceInt);
  // The badges must be set before the arrows, which read them. With 120 coins and a price of 150
  // the badge goes on, and the arrow follows because a video can pay; if the badge is unset or its
  // panel is hidden, the arrow stays off.
  Show(updateArrowFireRate, coins >= fireRatePriceInt || VisibleInHierarchy(adsFirerate));
  Show(updateArrowDmg, coins >= DmgPriceInt || VisibleInHierarchy(adsDmg));
}

void HomeUI::CloseUpdate() {
  Show(UpdateUIGO, false);
  tweener.Kill(true);
}

void HomeUI::SetProgressBar(float percent) {
  if (processBar) processBar->fillAmount = percent;
}

void HomeUI::EndTween() {
  // The shop hint's tweener4 and tweener5 are not in this list; Update stops them. CloseUpdate
  // deals with `tweener`.
  for (const engine::TweenHandle* t : {&tweener3, &tweener1, &tweener2, &tweener6, &tweener7, &tweener8}) t->Kill();
}

void HomeUI::ShowBuyGunButton() {
  // A snapshot of what the shop may spend: a balance of 200 plus 150 earned in the run gives 350.
  // It has to be taken before the two checks below, which compare it with the prices.
  amountMoney = Profile::CoinAmount() + Gameplay::CoinsEarned();
  for (const auto* b : {&BuyShot, &BuyMelee, &startFight}) ShowComponent(*b, true);
  Show(levelProgress, false);
  CheckBuyShot();
  CheckBuyMelee();
  if (Profile::Level() == 1) {
    Show(tutorial, true);
    StartShopHint();
  }
}

void HomeUI::Update() {
  // Any release ends the shop hint: the board and the steering panel take the presses.
  if (VisibleInHierarchy(tutorial) && engine::Input::GetMouseButtonUp(0)) {
    Show(tutorial, false);
    // Either half of the hint's loop may be running, so both handles are killed. A move killed
    // this way does not complete, so its callback cannot start the next round.
    tweener4.Kill();
    tweener5.Kill();
  }
}

// The merge board sits on the same game object as the finish controller. The result is null
// without a running level or a finish, and AnyFreeSlot then reports no room, which also blocks
// buying.
MergeChild* HomeUI::board() const {
  FinishController* f = finishController();
  return f ? f->gameObject()->GetComponent<MergeChild>() : nullptr;
}

bool HomeUI::AnyFreeSlot() const {
  MergeChild* b = board();
  return b && b->AnyFreeSlot();
}

// Stores the price a later press will charge, so the label and the charge agree. With a free slot
// and 350 coins, a price of 300 shows the coin button and a price of 400 swaps it for the video
// button. With a full board the coin button stays visible but cannot be pressed, whatever the
// money.
void HomeUI::CheckBuy(std::int32_t price, std::int32_t& priceInt, const engine::Ref<engine::Label>& text,
                      const engine::Ref<engine::Button>& coins, const engine::Ref<engine::Button>& video,
                      engine::TweenHandle& coinsBeat, engine::TweenHandle& videoBeat) {
  const bool anyFree = AnyFreeSlot();
  priceInt = price;
  SetText(text, Utility::Convert(priceInt));
  if (coins) coins->interactable = anyFree;
  const bool byVideo = amountMoney < priceInt && anyFree;
  ShowComponent(video, byVideo);
  if (coins && coins->interactable) {
    // Back to full size first, so the new pulse does not start from whatever scale an earlier one
    // left.
    coins->transform()->SetLocalScale({1, 1, 1});
    coinsBeat = SimpleTween::HeartBeat(coins->transform(), 1.1f, 0.5f);
  }
  if (byVideo && video) {
    ShowComponent(coins, false);
    video->transform()->SetLocalScale({1, 1, 1});
    videoBeat = SimpleTween::HeartBeat(video->transform(), 1.1f, 0.5f);
  } else {
    // Also taken when a video is due but no video button is set, so the coin button remains as the
    // way to buy.
    ShowComponent(coins, true);
  }
}

void HomeUI::CheckBuyShot() { CheckBuy(Profile::ShotCost(), BuyShotInt, BuyShotText, BuyShot, BuyShotAds, tweener3, tweener7); }

void HomeUI::CheckBuyMelee() {
  CheckBuy(Profile::MeleeCost(), BuyMeleeInt, BuyMeleeText, BuyMelee, BuyMeleeAds, tweener6, tweener8);
}

void HomeUI::OnClickBuyShot() {
  // The lambda captures nothing, so it converts to the plain function pointer Buy expects. It
  // raises the cost in the profile, not the BuyShotInt passed as the price.
  Buy(BuyShotInt, kBuyShotPlace, [] { Profile::SetShotCost(Profile::ShotCost() + kUnitPriceStep); },
      &ChildController::BuyNewShot);
}

void HomeUI::OnClickBuyMelee() {
  Buy(BuyMeleeInt, kBuyMeleePlace, [] { Profile::SetMeleeCost(Profile::MeleeCost() + kUnitPriceStep); },
      &ChildController::BuyNewMelee);
}

void HomeUI::Buy(std::int32_t price, const char* place, void (*raisePrice)(), void (ChildController::*buy)()) {
  // A unit needs a slot; a press or a late video with the board full buys and charges nothing.
  if (!AnyFreeSlot()) return;
  if (amountMoney < price) {
    // The video ends later, when this screen may be gone, hence the Ref. This path neither raises
    // the unit's price nor touches the money.
    engine::Ref<HomeUI> self = this;
    Ads::ShowRewardedVideo(place, [self, buy](RewardedVideoState state) {
      if (HomeUI* h = self.Get(); h && state == RewardedVideoState::Watched && h->AnyFreeSlot()) h->AfterBuy(buy);
    });
    return;
  }
  // The price goes up before AfterBuy reads it again, while `price` keeps the old value for the
  // charge. Buying at 300 with 350 coins sets the cost to 400 and leaves 50, so the refreshed
  // button offers a video.
  raisePrice();
  amountMoney -= price;
  // The profile's balance is left alone here; the spending is added to the run's counter for
  // settling when the level ends.
  Gameplay::SetCoinsLost(Gameplay::CoinsLost() + price);
  if (GlobalUI* money = GlobalUI::Instance()) money->UpdateMoney(false);
  AfterBuy(buy);
}

void HomeUI::AfterBuy(void (ChildController::*buy)()) {
  PlayerController* runner = playerController();
  if (ChildController* squad = runner ? runner->childController.Get() : nullptr) (squad->*buy)();
  SoundManager::PlaySfx("upgrade");
  // Both pairs are refreshed whichever unit was bought, because they share the free slots and the
  // money.
  CheckBuyShot();
  CheckBuyMelee();
}

void HomeUI::OnClickStartFight() {
  if (MergeChild* b = board()) {
    // Saved before the runner enters the Attack state, so the profile gets the board as the player
    // arranged it.
    Profile::SaveShotFinish(b->listCharFinish);
    Profile::SaveTeammateFinish(b->listTeammateFinish);
  }
  if (PlayerController* runner = playerController()) {
    runner->ChangeState(PlayerController::PlayerState::Attack);
    runner->charIsAttack = true;
  }
  for (const auto* b : {&startFight, &BuyShot, &BuyMelee, &BuyShotAds, &BuyMeleeAds}) ShowComponent(*b, false);
}

void HomeUI::OnFirerateUpgrade() {
  // The price comes from the profile's current level at the press, so a second quick press pays
  // for the next level.
  BuyUpgrade(UpgradePrice(Profile::LevelFireRate(), dataConfig().goldPerLvFirerate), kFireRatePlace,
             &HomeUI::UpgradeFireRate);
}

void HomeUI::OnDmgUpgrate() {
  BuyUpgrade(UpgradePrice(Profile::LevelDmg(), dataConfig().goldPerLvDmg), kDmgPlace, &HomeUI::UpgradeDmg);
}

// Paid from the balance when it covers the price; otherwise the same press asks for a video and
// upgrades for free only when it is watched to the end.
void HomeUI::BuyUpgrade(std::int32_t price, const char* place, void (HomeUI::*upgrade)()) {
  if (Profile::CoinAmount() < price) {
    engine::Ref<HomeUI> self = this;
    Ads::ShowRewardedVideo(place, [self, upgrade](RewardedVideoState state) {
      if (HomeUI* h = self.Get(); h && state == RewardedVideoState::Watched) (h->*upgrade)();
    });
    return;
  }
  // Paid before the upgrade runs, because its last step compares the balance with the next price.
  // At level 3 and 100 coins per level, 500 coins drop to 200; level 4 then costs 400, so the
  // video badge appears.
  Profile::SetCoinAmount(Profile::CoinAmount() - price);
  (this->*upgrade)();
  if (GlobalUI* money = GlobalUI::Instance()) money->UpdateMoney(false);
}

void HomeUI::UpgradeFireRate() {
  Profile::SetLevelFireRate(Profile::LevelFireRate() + 1);
  AfterUpgrade(&HomeSquad::UpgradeFirerate);
}

void HomeUI::UpgradeDmg() {
  Profile::SetLevelDmg(Profile::LevelDmg() + 1);
  AfterUpgrade(&HomeSquad::UpgradeDmg);
}

// Expects the profile's level to be raised already: the labels, the prices and the button check
// all read it from there.
void HomeUI::AfterUpgrade(void (*upgradeSquad)(PlayerController*)) {
  ShowUpgradeLevels();
  ComputePrices();
  upgradeSquad(playerController());
  SoundManager::PlaySfx("upgrade");
  CheckUpdateButton();
}

void HomeUI::OnClickBigger() {
  engine::Ref<HomeUI> self = this;
  Ads::ShowRewardedVideo(kBiggerPlace, [self](RewardedVideoState state) {
    if (self) self->OnBiggerVideo(state);
  });
}

void HomeUI::OnBiggerVideo(RewardedVideoState state) {
  if (state != RewardedVideoState::Watched) return;
  const int level = HomeSquad::DoubleFirstFighter(playerController());
  if (level == 0) return;  // no squad to double
  SoundManager::PlaySfx("upgrade");
  // A fighter at level 16 keeps the offer; at 17 the button goes.
  if (level > kBiggerMaxLevel) ShowComponent(x2Bigger, false);
}

// Loops by calling itself: one second to x -100, half a second to 100, then a new round that
// overwrites both handles. It runs until Update kills them, or until the screen or the hand is
// gone.
void HomeUI::StartShopHint() {
  if (!hand2 || !tutorial) return;
  engine::Ref<HomeUI> self = this;
  tweener4 = Tweens::LocalMoveX(hand2->transform(), -100, 1).SetEase(Ease::Linear).OnComplete([self] {
    if (!self || !self->hand2) return;
    self->tweener5 = Tweens::LocalMoveX(self->hand2->transform(), 100, 0.5f).SetEase(Ease::Linear).OnComplete([self] {
      if (self) self->StartShopHint();
    });
  });
}

void HomeUI::StartHandHint() {
  engine::GameObject* h = hand.Get();
  if (!h) return;
  engine::Ref<HomeUI> self = this;
  // The endless yoyo swings between its starting point and 200, so this first move brings the hand
  // to -200 to fix the other end. Each sweep then takes two seconds.
  tweener1 = Tweens::LocalMoveX(h->transform(), -200, 1).SetEase(Ease::Linear).OnComplete([self] {
    if (!self || !self->hand) return;
    self->tweener2 =
        Tweens::LocalMoveX(self->hand->transform(), 200, 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  });
}

}  // namespace Kelvana
