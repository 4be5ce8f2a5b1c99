#pragma once
// The home screen over the gameplay scene for the whole level. Before the run: the fire-rate and
// damage upgrades, the offer to double the squad's first fighter, the level progress bar and a
// sliding hand that invites the player to start. During the run: the progress bar only. At the
// goal: the unit shop.
//
// Upgrades are paid from the profile at once; when the player cannot pay, the same button asks
// for a rewarded video and upgrades only if it is watched to the end. Prices are
// level x the tuning's coins per level, shown in the short number form.
//
// The screen's empty areas take no pointer presses: it lies over the gameplay canvas, whose drag
// starts the run and steers the squad, and over the board whose units are dragged. So the level-1
// shop hint goes on any pointer release anywhere while it is shown, not only on this screen.
//
// Shop purchases are paid from the run's money (amountMoney) and settled on the win or lose
// screen. A purchase needs a free board slot: without one nothing is charged or bought.

#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/level/DataConfigSO.h"
#include "game/services/RewardedVideoState.h"
#include "game/shell/SceneBase.h"

class ChildController;
class PlayerController;
class FinishController;
class MergeChild;

namespace Kelvana {

class HomeUI : public Scene {
 public:
  static constexpr const char* kFireRatePlace = "UpgradeFirerate";
  static constexpr const char* kDmgPlace = "UpgradeDmg";
  static constexpr const char* kBiggerPlace = "BiggerX2";
  static constexpr const char* kBuyShotPlace = "BuyShotAds";
  static constexpr const char* kBuyMeleePlace = "BuyMeleeAds";
  /// Each unit bought with coins raises its price by this much.
  static constexpr int kUnitPriceStep = 100;
  /// The double-up offer goes once the first fighter is above this level.
  static constexpr int kBiggerMaxLevel = 16;

  /// The home screen; set when it is created, null once it is gone.
  static HomeUI* Instance();

  // The upgrade panel.
  engine::Ref<engine::GameObject> UpdateUIGO;
  engine::Ref<engine::Button> fireRateBtt, DmgBtt;
  engine::Ref<engine::Label> fireRatePriceTxt, DmgPriceTxt;
  engine::Ref<engine::Label> fireRateLvTxtOld, fireRateLvTxtNew;
  engine::Ref<engine::Label> DmgLvTxtOld, DmgLvTxtNew;
  std::int32_t fireRatePriceInt = 0, DmgPriceInt = 0;
  /// The tuning record the prices per level come from.
  std::shared_ptr<const DataConfigSO> dataConfigSO;
  /// Mark an upgrade as available.
  engine::Ref<engine::GameObject> updateArrowFireRate, updateArrowDmg;
  /// Rewarded-video badges on the upgrade buttons.
  engine::Ref<engine::GameObject> adsFirerate, adsDmg;
  // The progress bar: next and current level at its ends.
  engine::Ref<engine::Label> lvTxtNew, LvTxtOld;
  engine::Ref<engine::Image> processBar;
  /// Doubles the squad's first fighter for a rewarded video.
  engine::Ref<engine::Button> x2Bigger;
  // The unit shop, shown at the goal.
  engine::Ref<engine::Button> BuyShot, BuyShotAds, BuyMelee, BuyMeleeAds, startFight;
  engine::Ref<engine::Label> BuyShotText, BuyMeleeText;
  std::int32_t BuyShotInt = 0, BuyMeleeInt = 0;
  /// The upgrade panel's hand hint.
  engine::Ref<engine::GameObject> hand;
  /// The progress bar group.
  engine::Ref<engine::GameObject> levelProgress;
  // The level-1 shop hint.
  engine::Ref<engine::GameObject> hand2, tutorial;
  /// Coins the shop may spend during the goal phase.
  std::int32_t amountMoney = 0;
  /// tweener: the x2Bigger heartbeat; tweener1, tweener2: the hand's first move and its endless
  /// sweep; tweener3, tweener7 and tweener6, tweener8: heartbeats of the shooter and melee buy
  /// buttons (coins and video); tweener4, tweener5: the shop hint's hand.
  engine::TweenHandle tweener, tweener1, tweener2, tweener3, tweener4, tweener5, tweener6, tweener7, tweener8;

  /// The tuning record. Throws std::logic_error when dataConfigSO is not set.
  const ::DataConfig& dataConfig() const;
  /// The running level's finish and runner, or null.
  FinishController* finishController() const;
  PlayerController* playerController() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Hides the upgrade panel and stops the x2Bigger pulse (the run has started).
  virtual void CloseUpdate();
  /// The progress bar's fill (not clamped).
  virtual void SetProgressBar(float percent);
  /// Stops the hand and shop heartbeats without completing them.
  virtual void EndTween();
  /// Opens the unit shop.
  virtual void ShowBuyGunButton();
  /// Refreshes the upgrade prices, badges and arrows against the balance.
  void CheckUpdateButton();
  /// Refresh the shop's buttons against the free slots and the run's money.
  void CheckBuyShot();
  void CheckBuyMelee();

  void OnFirerateUpgrade();
  void OnDmgUpgrate();
  void OnClickBigger();
  void OnClickBuyShot();
  void OnClickBuyMelee();
  /// Saves the board and starts the fight.
  void OnClickStartFight();

  /// Level x coins per level, pinned to the 32-bit range.
  static std::int32_t UpgradePrice(std::int32_t level, std::int32_t coinsPerLevel);

 private:
  void WireButtons();
  void ShowUpgradeLevels();
  void ComputePrices();
  void BuyUpgrade(std::int32_t price, const char* place, void (HomeUI::*upgrade)());
  void UpgradeFireRate();
  void UpgradeDmg();
  void AfterUpgrade(void (*upgradeSquad)(PlayerController*));
  void OnBiggerVideo(RewardedVideoState state);
  void StartHandHint();
  void StartShopHint();
  /// The finish's merge board, or null.
  MergeChild* board() const;
  bool AnyFreeSlot() const;
  /// One shop button pair: coins when the money covers the price, else the video variant.
  void CheckBuy(std::int32_t price, std::int32_t& priceInt, const engine::Ref<engine::Label>& text,
                const engine::Ref<engine::Button>& coins, const engine::Ref<engine::Button>& video,
                engine::TweenHandle& coinsBeat, engine::TweenHandle& videoBeat);
  /// Buys through `buy` on the squad, paying `price` from the run's money when it covers it.
  void Buy(std::int32_t price, const char* place, void (*raisePrice)(), void (ChildController::*buy)());
  void AfterBuy(void (ChildController::*buy)());
};

}  // namespace Kelvana
