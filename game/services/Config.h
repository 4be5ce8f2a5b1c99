#pragma once
// The service settings: interstitial capping times, the cheat switch and the banner switch. It has
// the shape of a remotely fetched configuration, an initialisation that boot waits for, but the
// values are built in and initialisation completes on the frame after it starts. Completing it
// starts the ads facade.

#include <cstdint>

#include "game/shell/Singleton.h"

namespace Kelvana {

class Config : public Singleton<Config> {
 public:
  enum class State : int32_t { None = 0, Initializing = 1, Initialized = 2 };

  /// Minimum gap after an interstitial, in seconds.
  static float InterstitialCappingTime() { return 45.0f; }
  /// Minimum gap before the first interstitial, in seconds.
  static float FirstInterstitialCappingTime() { return 45.0f; }
  /// Minimum gap after a watched rewarded video, in seconds.
  static float InterstitialRewardedVideoCappingTime() { return 45.0f; }
  /// The cheat menu's secret tap sequence works only when set.
  static bool CheatEnabled() { return true; }
  /// Banners may be shown at all.
  static bool BannerEnabled() { return true; }

  /// Starts initialisation (from None only; later calls change nothing).
  static void Init();
  /// True once initialisation has completed.
  static bool Initialized();

  void Update() override;
  State GetState() const { return _state; }

 private:
  /// Starts the ads facade once the settings are ready.
  void StartAds();

  State _state = State::None;
};

}  // namespace Kelvana
