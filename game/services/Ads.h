#pragma once
// The game-facing ads facade: placement names, interstitial capping, rewarded-video results,
// toasts and muting while an ad plays. It is not connected to an ad layer: an interstitial request
// calls back at once without showing anything, and a rewarded-video request never reports, so
// rewards tied to it are not granted. The remote config starts it (NotInitialized to
// Initializing); only an ad layer reporting ready (OnAdsReady) would take it to Initialized, and
// until then both interstitial checks stay false.
//
// The On... reactions are the facade's side of the contract with such an ad layer.

#include <cstdint>
#include <functional>
#include <string>

#include "game/services/RewardedVideoState.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

class Ads : public Singleton<Ads> {
 public:
  enum class State : std::int32_t { NotInitialized = 0, Initializing = 1, Initialized = 2 };
  using Callback = std::function<void()>;
  using RewardedVideoCallback = std::function<void(RewardedVideoState)>;

  static constexpr const char* UnavailableOffline = "No internet connection. Try again";
  static constexpr const char* UnavailableNoFill = "No video available at the moment. Try again later";
  static constexpr const char* VideoFailedToShow = "Video failed to show. Please retry";

  /// Records the placement when an interstitial may be shown, then calls `onFinished` at once
  /// (before returning). Always returns false: nothing is displayed.
  static bool ShowInterstitial(const std::string& place, Callback onFinished = nullptr);
  /// Records the placement. No video starts and `callback` is not called.
  static void ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback);

  /// NotInitialized to Initializing, restarting the interstitial clock; otherwise nothing.
  void Init();

  /// Not VIP, Initialized, past the rewarded-video gap and past the interstitial gap.
  bool CanShowInterstitial() const;
  /// Not VIP, banners enabled, Initialized and a banner ready.
  bool CanShowBanner() const;
  bool InterstitialValid() const { return _state == State::Initialized; }
  void HideBanner() {}

  bool InterstitialAllowed() const { return _interstitialAllowed; }
  void SetInterstitialAllowed(bool allowed) { _interstitialAllowed = allowed; }
  bool BannerAllowed() const { return _bannerAllowed; }
  void SetBannerAllowed(bool allowed) { _bannerAllowed = allowed; }

  State GetState() const { return _state; }
  const std::string& InterstitialPlace() const { return _interstitialPlace; }
  const std::string& RewardedVideoPlace() const { return _rewardedVideoPlace; }

  /// An interstitial request: `onFinished` at once when interstitials are not allowed, otherwise
  /// when the ad layer reports the request processed (closed or failed).
  void ShowReadyInterstitial(Callback onFinished);

  // Reactions to an ad layer's reports.
  void OnAdsReady();
  void OnInterstitialShown();
  void OnInterstitialClosed();
  void OnInterstitialShowFailed();
  void OnRewardedVideoOpened();
  void OnRewardedVideoEnded();
  void OnRewardedVideoRewarded();
  void OnRewardedVideoClosed();
  void OnRewardedVideoFailed();
  void OnRewardedVideoShowFailed();
  void OnBannerLoaded();
  void OnBannerLoadFailed();

  /// A short toast on the current activity; none (with a warning) when there is no activity.
  static void ShowToast(const std::string& text);

 private:
  static float Now();
  void ShowUnavailableToast();
  void BannerShowCheck();
  void FinishInterstitialRequest();
  void DeliverRewardedVideo(RewardedVideoState state);

  bool _interstitialShown = false;
  float _lastInterstitialShowTime = 0;
  float _lastRewardedVideoShowTime = 0;
  bool _interstitialAllowed = true;
  bool _bannerAllowed = false;
  State _state = State::NotInitialized;
  RewardedVideoCallback _rewardedVideoCallback;
  RewardedVideoState _rewardedVideoState = RewardedVideoState::Closed;
  std::string _interstitialPlace;
  std::string _rewardedVideoPlace;
  Callback _onIntersitialRequestProcessed;
  bool _isBannerReady = false;
};

}  // namespace Kelvana
