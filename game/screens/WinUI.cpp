/*
 * Runs the win screen from opening to scene change. Start derives the gift progress from the
 * profile's level and sets the arrow sweeping; Update turns the arrow's position into the
 * multiplier, and the callbacks settle the run's coins with that multiplier or with 1. Both ways
 * out meet in Close, with _closing blocking a second settlement and _giftPaid holding the chest to
 * one payment.
 */
#include "game/screens/WinUI.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/level/Gameplay.h"
#include "game/screens/GlobalUI.h"
#include "game/screens/LevelExit.h"
#include "game/screens/RunCoins.h"
#include "game/screens/Utility.h"
#include "game/services/Ads.h"
#include "game/services/Profile.h"
#include "game/services/SimpleTween.h"

namespace Kelvana {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;

namespace {
// Returns null for a missing object or an index past the last child, so a prefab with fewer
// children just skips a step. The index must not be negative: only the upper bound is tested.
engine::Transform* Child(engine::GameObject* go, int index) {
  if (!go || index >= go->transform()->ChildCount()) return nullptr;
  return go->transform()->GetChild(index);
}
}  // namespace

void WinUI::Awake() {
  engine::Ref<WinUI> self = this;
  if (watchAdButton)
    watchAdButton->onClick.AddListener([self] {
      Ads::ShowRewardedVideo(kVideoPlace, [self](RewardedVideoState state) {
        // An ad layer may report after the screen has gone; then there is nothing to pay into.
        if (self) self->OnVideoResult(state);
      });
    });
  if (noThanksButton)
    noThanksButton->onClick.AddListener([self] {
      if (self) self->NoThanks();
    });
}

void WinUI::Start() {
  // Level 5 gives 3 mod 4 = 3 and opens the chest; level 6 gives 4 mod 4 = 0 and starts the next
  // round.
  const int count = PositiveMod(Profile::Level() - 2, 4);
  if (count == kGiftCount) OpenGift();
  ShowGiftProgress(listUnlockGiftCircles, processUnlockGift.Get(), count, count <= 1 ? count + 1 : -1,
                   static_cast<float>(count + 1) / 3.0f);

  if (engine::GameObject* arrow = arrowXMoney.Get()) {
    engine::Ref<WinUI> self = this;
    // The loop has to begin at -200 to swing between -200 and 200, so a first leg brings the arrow
    // there. tweener1 is assigned only when that leg completes, which is why there are two handles
    // to kill.
    tweener = Tweens::LocalMoveX(arrow->transform(), -200, 0.7f).SetEase(Ease::Linear).OnComplete([self] {
      if (!self || !self->arrowXMoney) return;
      self->tweener1 = Tweens::LocalMoveX(self->arrowXMoney->transform(), 200, 1.4f)
                           .SetEase(Ease::Linear)
                           .SetLoops(-1, LoopType::Yoyo);
    });
  }
  if (watchAdButton) SimpleTween::HeartBeat(watchAdButton->transform(), 1.1f, 0.5f);
}

std::int32_t WinUI::MultiplierAt(float x) {
  const float a = std::fabs(x);
  // The bounds are exclusive and the sign is dropped: -100 gives 2, exactly 60 gives 2 and exactly
  // 150 gives 1.
  if (a < 60) return 3;
  if (a < 150) return 2;
  return 1;
}

void WinUI::Update() {
  if (adsCliked) return;
  if (arrowXMoney) multiply = MultiplierAt(arrowXMoney->transform()->LocalPosition().x);
  // The text is rewritten only when its number changes, so a sweeping arrow costs no allocation.
  const double offer = static_cast<double>(multiply) * static_cast<double>(Gameplay::CoinsEarned());
  // _shownOffer starts at -1, so an offer of 0 is still written on the first frame.
  if (moneyAds && offer != _shownOffer) {
    moneyAds->text = Utility::Convert(offer);
    _shownOffer = offer;
  }
}

void WinUI::OnVideoResult(RewardedVideoState state) {
  // Any other result changes nothing, so both buttons go on working and the player can retry or
  // take the plain reward.
  if (state != RewardedVideoState::Watched || _closing) return;
  RunCoins::SettleWin(multiply);
  tweener.Kill();
  tweener1.Kill();
  adsCliked = true;
  Close();
}

void WinUI::NoThanks() {
  if (_closing) return;
  RunCoins::SettleWin(1);
  Close();
}

void WinUI::Close() {
  _closing = true;
  if (_giftOpened) PayGift();
  LeaveLevel(SceneID::WinUI, true);
}

void WinUI::CloseGift() {
  giftTf.Kill();
  if (gift) gift->SetActive(false);
}

void WinUI::OpenGift() {
  engine::GameObject* chest = gift.Get();
  // With no chest object _giftOpened stays false, so Close pays no gift coins either.
  if (!chest) return;
  _giftOpened = true;
  chest->SetActive(true);
  engine::Ref<WinUI> self = this;
  giftTf = Tweens::Scale(chest->transform(), engine::Vector3(1, 1, 1), 0.5f).OnComplete([self] {
    if (self) self->OpenChest();
  });
}

// The chest squashes, stretches and opens; its coins are paid the moment it opens.
void WinUI::OpenChest() {
  engine::GameObject* chest = gift.Get();
  if (!chest) return;
  if (engine::Transform* rays = Child(chest, 0))
    Tweens::LocalRotate(rays, {0, 0, 360}, 2, engine::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  engine::Transform* closed = Child(chest, 1);
  // Payment normally waits for the closed chest's tweens; with no such child there is nothing to
  // wait for, so it happens here.
  if (!closed) {
    PayGift();
    return;
  }
  engine::Ref<WinUI> self = this;
  engine::Ref<engine::Transform> closedRef = closed;
  Tweens::Scale(closed, {1.2f, 0.8f, 1}, 0.5f).OnComplete([self, closedRef] {
    if (!closedRef) return;
    Tweens::Scale(closedRef.Get(), {0.8f, 1.2f, 1}, 0.5f).OnComplete([self, closedRef] {
      if (!self || !closedRef) return;
      closedRef->gameObject()->SetActive(false);
      engine::Transform* open = Child(self->gift.Get(), 2);
      if (open) {
        open->gameObject()->SetActive(true);
        if (engine::Transform* coins = Child(open->gameObject(), 1)) {
          engine::Ref<engine::GameObject> coinsGo = coins->gameObject();
          Tweens::LocalMoveY(coins, coins->LocalPosition().y + 500, 0.7f).OnComplete([coinsGo] {
            if (coinsGo) coinsGo->SetActive(false);
          });
        }
      }
      // Outside the test for the open chest, so a missing child 2 costs only the visuals and not
      // the coins.
      self->PayGift();
    });
  });
}

void WinUI::PayGift() {
  if (_giftPaid) return;
  _giftPaid = true;
  // The sum is widened to 64 bits before the addition, so a balance near the 32-bit limit reaches
  // Clamp without overflowing.
  Profile::SetCoinAmount(RunCoins::Clamp(std::int64_t{Profile::CoinAmount()} + kGiftCoins));
  if (GlobalUI* money = GlobalUI::Instance()) money->UpdateMoney(true);
}

}  // namespace Kelvana
