#pragma once
// The win screen. It offers to multiply the run's coins by watching a rewarded video (an arrow
// sweeping over the x3, x2 and x1 zones sets the multiplier) or to take the plain reward, shows
// the gift progress, and on every fourth level opens a chest worth kGiftCoins. Either choice
// settles the run's coins into the profile and reloads the gameplay scene. When the screen opens,
// the profile's level has already been advanced to the next one.
//
// Closing happens once: a second press, or a video result that arrives after "no thanks", is
// ignored, so the reward is never paid twice. A chest that has not paid yet when the screen
// closes pays while closing, so its coins are never lost to the reload.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/GiftProgress.h"
#include "game/services/RewardedVideoState.h"
#include "game/shell/SceneBase.h"

namespace Kelvana {

class WinUI : public Scene {
 public:
  static constexpr const char* kVideoPlace = "WinX3Gems";
  static constexpr std::int32_t kGiftCoins = 3000;
  /// The gift chest opens when (level - 2) mod 4 reaches this.
  static constexpr int kGiftCount = 3;

  engine::Ref<engine::Button> watchAdButton;
  engine::Ref<engine::Button> noThanksButton;
  engine::Ref<engine::Image> processUnlockGift;
  GiftCircles listUnlockGiftCircles;
  /// The multiplied reward on offer.
  engine::Ref<engine::Label> moneyAds;
  /// Sweeps over the multiplier zones along its local x.
  engine::Ref<engine::GameObject> arrowXMoney;
  /// The chest group: child 0 spins, child 1 is the closed chest, child 2 the open one (its child 1
  /// rises out of it).
  engine::Ref<engine::GameObject> gift;
  std::int32_t multiply = 1;
  /// The video reward has been applied: the multiplier and its text are frozen.
  bool adsCliked = false;
  engine::TweenHandle tweener, tweener1, giftTf;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Stops the chest's opening and hides it (bound to a control of the chest).
  void CloseGift();
  /// The multiplier for an arrow at local x `x`: 3 within 60 of the middle, 2 within 150, else 1.
  static std::int32_t MultiplierAt(float x);

  /// The rewarded video's result: only Watched pays (multiply x earned) and closes.
  void OnVideoResult(RewardedVideoState state);
  /// The plain reward, then close.
  void NoThanks();
  bool GiftPaid() const { return _giftPaid; }
  bool Closing() const { return _closing; }

 private:
  void OpenGift();
  void OpenChest();
  void PayGift();
  void Close();

  bool _giftOpened = false;
  bool _giftPaid = false;
  bool _closing = false;
  double _shownOffer = -1;  // the offer moneyAds shows; -1 before the first frame
};

}  // namespace Kelvana
