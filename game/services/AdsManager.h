#pragma once
// The ad integration. It lives in the boot scene and publishes itself in Instance() on its first
// frame, when it also starts the ad SDK. Once the SDK is up it keeps one interstitial, one rewarded
// ad and one rewarded interstitial loaded, retrying a failed load after 2, 4, 8, 16, 32 and then
// every 64 seconds, and creates the banner and the medium rectangle (MREC) at the bottom centre.
// The game calls it directly: the boot sequence shows the banner, the end of every run shows a
// rewarded ad, the ad test popup drives every format. Nothing here grants a reward or tells the
// player anything; failures are only logged.
//
// The banner and the MREC start hidden and each toggle flips the requested visibility. A toggle
// that comes before the SDK is up (boot toggles the banner a frame or two after start) is kept
// and applied when the view is created.
//
// The SDK key and the unit ids are build-time settings and never appear in the log.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RunState.h"
#include "engine/platform/ads/AdNetwork.h"

namespace Kelvana {

class AdsManager : public engine::Behaviour {
 public:
  static constexpr const char* SdkKey = kelvana_build::AdSdkKey;
  static constexpr const char* InterstitialAdUnitId = kelvana_build::AdUnitInterstitial;
  static constexpr const char* RewardedAdUnitId = kelvana_build::AdUnitRewarded;
  /// Left as a placeholder until an id is issued, so every load of this format fails.
  static constexpr const char* RewardedInterstitialAdUnitId = kelvana_build::AdUnitRewardedInterstitial;
  static constexpr const char* BannerAdUnitId = kelvana_build::AdUnitBanner;
  static constexpr const char* MRecAdUnitId = kelvana_build::AdUnitMRec;

  /// The running ad manager, once it has had its first frame; null before and after.
  static AdsManager* Instance() { return engine::RunLocal<RunShare>()._instance.Get(); }

  /// Seconds before the next load after `attempt` consecutive failures: 2^min(6, attempt).
  static float RetryDelay(std::int32_t attempt);

  /// Last requested visibility.
  bool isBannerShowing = false;
  bool isMRecShowing = false;
  /// Consecutive load failures per full-screen format.
  std::int32_t interstitialRetryAttempt = 0;
  std::int32_t rewardedRetryAttempt = 0;
  std::int32_t rewardedInterstitialRetryAttempt = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Shows the loaded interstitial; nothing when none is ready.
  void ShowInterstitial();
  /// Shows the loaded rewarded ad; nothing when none is ready. The game grants nothing for it.
  void ShowRewardedAd();
  /// Shows the loaded rewarded interstitial; nothing when none is ready.
  void ShowRewardedInterstitialAd();
  /// Shows the banner when it is hidden, hides it when it is shown.
  void ToggleBannerVisibility();
  /// The same for the MREC view.
  void ToggleMRecVisibility();

 private:
  /// A full-screen format: its SDK format, unit, the name its log lines start with, its failure
  /// counter and its pending retry.
  struct Format {
    engine::ads::AdFormat sdkFormat;
    const char* unitId;
    const char* name;
    std::int32_t AdsManager::*attempt;
    double retryAt = -1;  // scaled game time of the next load after a failure; negative when none
  };

  void OnSdkInitialized();
  void SetUpFullscreen(Format& format);
  void SetUpAdView(engine::ads::AdFormat sdkFormat, const char* unitId, const char* name, bool visible);
  void Load(Format& format);
  bool ShowIfReady(const Format& format);
  /// Subscribes `fn` to an SDK notification until this component goes.
  template <class List, class Fn>
  void Listen(List& list, Fn fn);
  void Say(std::string_view name, std::string_view what, std::string_view code = {});

  // The run's instance.
  struct RunShare {
    engine::Ref<AdsManager> _instance;
  };
  std::vector<std::function<void()>> _unsubscribe;
  bool _sdkReady = false;
  std::string _line;
  Format _interstitial{engine::ads::AdFormat::Interstitial, InterstitialAdUnitId, "Interstitial",
                       &AdsManager::interstitialRetryAttempt};
  Format _rewarded{engine::ads::AdFormat::Rewarded, RewardedAdUnitId, "Rewarded ad", &AdsManager::rewardedRetryAttempt};
  Format _rewardedInterstitial{engine::ads::AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId,
                               "Rewarded interstitial ad", &AdsManager::rewardedInterstitialRetryAttempt};
};

}  // namespace Kelvana
