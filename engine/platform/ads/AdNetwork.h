#pragma once
// A simulated ad mediation network, so the game's ad integration runs, and is tested, without a
// real one. It offers what an ad SDK offers a game: an SDK key and an asynchronous initialisation;
// full-screen formats (interstitial, rewarded, rewarded interstitial) that load, report readiness
// and show by ad unit id; banner and medium-rectangle views created at a screen position and shown
// or hidden; and the notifications of each.
//
// Behaviour, all of it driven by NetworkSettings:
// - Initialize completes `initializationDelay` seconds of real time later.
// - A load answers after a latency drawn from [minLoadLatency, maxLoadLatency]; it fills with the
//   chance `fillRate`, otherwise it fails with a code drawn from `loadErrors`. A unit id that is
//   not 16 hexadecimal digits always fails (InvalidAdUnitId), and so does every load while the
//   device has no network (NoNetwork) or before the SDK is initialised (SdkNotInitialized).
// - Show of a ready full-screen ad raises displayed (and revenue paid); `adDuration` seconds
//   later the ad closes by itself, raising reward received first for the rewarded formats, then
//   hidden. The host may close it early (CloseShowingAd: hidden, no reward) or click it. A shown
//   ad is used up: the unit must load again. Showing what is not ready, or while another
//   full-screen ad is on screen, raises display failed.
// - Banner and MREC views load when created and then every `adViewRefreshInterval` seconds; a
//   view that is visible with an ad pays revenue for each ad it gets on screen.
//
// Notifications are raised on the main thread from the frame loop, never inside the call that
// caused them: a small clock component on a persistent object runs the network in its Update.
// Random draws come from the network's own generator, seeded from the settings, so a seeded run
// repeats exactly and the ads never disturb the game's random stream. When the World that drives
// the network ends, everything of that run (initialisation, loaded ads, views, pending
// notifications) ends with it; listeners stay until their owner removes them or Reset runs.
//
// The SDK key and the unit ids are secrets of the build: the network never writes them to the log.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/math/Math.h"

namespace engine::ads {

enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner, MRec };

/// Why a load or a display failed. ErrorCodeName gives the enumerator's own name.
enum class ErrorCode {
  Unspecified,
  NoFill,
  AdLoadFailed,
  NetworkError,
  NetworkTimeout,
  NoNetwork,
  InvalidAdUnitId,
  SdkNotInitialized,
  FullscreenAdNotReady,
  FullscreenAdAlreadyShowing,
  AdDisplayFailed,
};
const char* ErrorCodeName(ErrorCode code);
const char* AdFormatName(AdFormat format);

/// Where a banner or MREC view sits on the screen.
enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

/// The ad a notification is about.
struct AdInfo {
  std::string adUnitId;
  AdFormat format = AdFormat::Interstitial;
  std::string networkName = "Simulated";
  std::string placement;
  double revenue = 0;  // what this impression paid, in dollars
};

struct ErrorInfo {
  ErrorCode code = ErrorCode::Unspecified;
  std::string message;
};

struct Reward {
  std::string label = "coins";
  int amount = 1;
};

/// What the SDK reports about itself once initialised.
struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
  bool isTestModeEnabled = false;
};

struct NetworkSettings {
  uint32_t seed = 1;
  double initializationDelay = 0.5;
  /// Chance that a load gets an ad, 0..1.
  double fillRate = 0.9;
  double minLoadLatency = 0.3;
  double maxLoadLatency = 1.2;
  /// Codes an unfilled load fails with, drawn uniformly; empty means NoFill.
  std::vector<ErrorCode> loadErrors = {ErrorCode::NoFill, ErrorCode::NetworkTimeout};
  /// Chance that showing a ready ad fails (AdDisplayFailed), 0..1.
  double displayFailureRate = 0;
  /// How long a full-screen ad stays on screen before it closes by itself.
  double adDuration = 5;
  /// Seconds between the loads of a banner or MREC view.
  double adViewRefreshInterval = 30;
  double fullscreenRevenue = 0.01;
  double adViewRevenue = 0.001;
  Reward reward;
  std::string countryCode = "US";
  bool testMode = true;
};

/// Notifications of one full-screen format. The first argument is the ad unit id.
struct FullscreenEvents {
  EventList<const std::string&, const AdInfo&> onAdLoaded;
  EventList<const std::string&, const ErrorInfo&> onAdLoadFailed;
  EventList<const std::string&, const ErrorInfo&, const AdInfo&> onAdDisplayFailed;
  EventList<const std::string&, const AdInfo&> onAdDisplayed;
  EventList<const std::string&, const AdInfo&> onAdClicked;
  EventList<const std::string&, const AdInfo&> onAdHidden;
  /// Rewarded formats only.
  EventList<const std::string&, const Reward&, const AdInfo&> onAdReceivedReward;
  EventList<const std::string&, const AdInfo&> onAdRevenuePaid;
};

/// Notifications of the banner or of the MREC views.
struct AdViewEvents {
  EventList<const std::string&, const AdInfo&> onAdLoaded;
  EventList<const std::string&, const ErrorInfo&> onAdLoadFailed;
  EventList<const std::string&, const AdInfo&> onAdClicked;
  EventList<const std::string&, const AdInfo&> onAdRevenuePaid;
};

/// A banner or MREC view as the host draws it.
struct AdViewState {
  AdFormat format = AdFormat::Banner;
  std::string adUnitId;
  AdViewPosition position = AdViewPosition::BottomCenter;
  Vector4 backgroundColor{0, 0, 0, 0};
  bool visible = false;
  bool hasAd = false;
};

/// The full-screen ad on screen, as the host draws it (with a close button).
struct ShowingAd {
  AdInfo ad;
  double elapsed = 0;
  double duration = 0;
};

class AdNetwork {
 public:
  /// The settings the network answers from; change them before the calls that read them.
  static NetworkSettings& Settings();
  /// Forgets everything (key, initialisation, ads, views, pending notifications, listeners) and
  /// takes `settings`, or the default settings.
  static void Reset(NetworkSettings settings);
  static void Reset();

  // The SDK.
  static void SetSdkKey(const std::string& key);
  /// Starts initialisation; OnSdkInitialized is raised when it completes. Asked again once
  /// initialised, it raises the notification again.
  static void Initialize();
  static bool IsInitialized();
  static EventList<const SdkConfiguration&>& OnSdkInitialized();
  static SdkConfiguration GetSdkConfiguration();

  // Full-screen formats (Interstitial, Rewarded, RewardedInterstitial).
  static FullscreenEvents& Events(AdFormat format);
  /// Loads an ad for the unit. Ignored while that unit is loading, holds a ready ad, or shows one.
  static void Load(AdFormat format, std::string_view adUnitId);
  static bool IsReady(AdFormat format, const std::string& adUnitId);
  static void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = "");

  // Banner and MREC views (Banner, MRec).
  static AdViewEvents& ViewEvents(AdFormat format);
  /// Creates the view (hidden) at `position` and starts loading it; again, it only moves.
  static void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
  static void SetAdViewBackgroundColor(AdFormat format, const std::string& adUnitId, const Vector4& rgba);
  static void ShowAdView(AdFormat format, const std::string& adUnitId);
  static void HideAdView(AdFormat format, const std::string& adUnitId);
  static bool IsAdViewVisible(AdFormat format, const std::string& adUnitId);

  // What the host draws and what the player does to it.
  static std::vector<AdViewState> AdViews();
  /// The same, written over `out`: entries are assigned in place, so a list kept between frames
  /// stops allocating once it has held every view (the overlay reads the views every frame).
  static void AdViews(std::vector<AdViewState>& out);
  /// The views themselves, in the same order, without copying them: for a reader that is done
  /// with them before it calls the network again (the pointers go stale when a view is made or
  /// destroyed). A list kept between calls stops allocating once it has held every view.
  static void AdViewsInPlace(std::vector<const AdViewState*>& out);
  static std::optional<ShowingAd> CurrentlyShowing();
  /// The same, written over `out` (its strings' storage reused); false, and `out` untouched, when none.
  static bool CurrentlyShowing(ShowingAd& out);
  /// The close button: the ad closes now, without a reward if it has not played to the end.
  static void CloseShowingAd();
  /// A tap on the ad on screen, or on the visible view of `format` (Banner, MRec).
  static void ClickShowingAd();
  static void ClickAdView(AdFormat format, const std::string& adUnitId);

  /// Runs the notifications that are due. Called by the network's clock every frame.
  static void Tick();

  /// True when `id` is 16 hexadecimal digits.
  static bool IsValidAdUnitId(const std::string& id);

 private:
  friend class AdNetworkClock;
  /// Drops what belongs to the run that has ended (not the settings, key or listeners).
  static void EndRun();
};

}  // namespace engine::ads
