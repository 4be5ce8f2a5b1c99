/*
 * Keeps the full-screen ads loaded and the ad views created, driven by SDK notifications. Start
 * publishes the instance and initialises the SDK, whose answer leads to OnSdkInitialized setting
 * up each format. A failed load stores a time in retryAt that Update polls, while a dismissed ad
 * or a failed display loads the next one at once. Subscriptions go through Listen, so OnDestroy
 * can remove them before their captured this becomes invalid.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace Kelvana {

using engine::Log;
using engine::ads::AdFormat;
using engine::ads::AdInfo;
using engine::ads::AdNetwork;
using engine::ads::ErrorInfo;

namespace {
double GameTime() { return engine::Time::State().time; }
const char* Code(const ErrorInfo& e) { return engine::ads::ErrorCodeName(e.code); }
}  // namespace

// The clamp holds the wait at 64 seconds from the sixth failure on, so attempt 10 still gives 2^6;
// a negative attempt counts as 0 and gives 1 second.
float AdsManager::RetryDelay(std::int32_t attempt) {
  return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

// The stored remover keeps a reference to the list, so the list must outlive this component; pass
// SDK-held lists, not temporaries.
template <class List, class Fn>
void AdsManager::Listen(List& list, Fn fn) {
  const int id = list.AddListener(std::move(fn));
  _unsubscribe.push_back([&list, id] { list.RemoveListener(id); });
}

void AdsManager::Start() {
  // Published before the playable-ad check, so Instance() is set there too.
  engine::RunLocal<RunShare>()._instance = this;
  // A playable ad is itself an ad: no SDK, so nothing ever loads or shows.
  if (engine::Application::InsidePlayableAd()) return;
  // Subscribed before Initialize, so a notification raised during that call is not missed.
  Listen(AdNetwork::OnSdkInitialized(), [this](const engine::ads::SdkConfiguration&) { OnSdkInitialized(); });
  AdNetwork::SetSdkKey(SdkKey);
  AdNetwork::Initialize();
}

void AdsManager::OnDestroy() {
  for (auto& off : _unsubscribe) off();
  _unsubscribe.clear();
}

void AdsManager::OnSdkInitialized() {
  // The SDK says so again when asked to initialise twice; the ads are set up once.
  if (_sdkReady) return;
  _sdkReady = true;
  Log::Info("Ad SDK initialized");
  SetUpFullscreen(_interstitial);
  SetUpFullscreen(_rewarded);
  SetUpFullscreen(_rewardedInterstitial);
  SetUpAdView(AdFormat::Banner, BannerAdUnitId, "Banner ad", isBannerShowing);
  SetUpAdView(AdFormat::MRec, MRecAdUnitId, "MRec ad", isMRecShowing);
}

void AdsManager::SetUpFullscreen(Format& format) {
  engine::ads::FullscreenEvents& ev = AdNetwork::Events(format.sdkFormat);
  const std::string name = format.name;
  // The listeners keep this pointer beyond the call, so the format must be a member of this
  // component and not a local.
  Format* f = &format;
  Listen(ev.onAdLoaded, [this, f, name](const std::string&, const AdInfo&) {
    Say(name, " loaded");
    this->*(f->attempt) = 0;
  });
  Listen(ev.onAdLoadFailed, [this, f, name](const std::string&, const ErrorInfo& e) {
    // Raised before the delay is computed, so the first failure at game time 10 waits 2^1 = 2
    // seconds and retries at 12. A successful load resets the counter to 0.
    std::int32_t& attempt = this->*(f->attempt);
    ++attempt;
    Say(name, " failed to load with error code: ", Code(e));
    f->retryAt = GameTime() + RetryDelay(attempt);
  });
  Listen(ev.onAdDisplayFailed, [this, f, name](const std::string&, const ErrorInfo& e, const AdInfo&) {
    Say(name, " failed to display with error code: ", Code(e));
    // Reloads without a delay and leaves the counter alone; only failed loads back off.
    Load(*f);
  });
  Listen(ev.onAdHidden, [this, f, name](const std::string&, const AdInfo&) {
    Say(name, " dismissed");
    Load(*f);
  });
  Listen(ev.onAdRevenuePaid, [this, name](const std::string&, const AdInfo&) { Say(name, " revenue paid"); });
  if (format.sdkFormat != AdFormat::Interstitial) {
    Listen(ev.onAdDisplayed, [this, name](const std::string&, const AdInfo&) { Say(name, " displayed"); });
    Listen(ev.onAdClicked, [this, name](const std::string&, const AdInfo&) { Say(name, " clicked"); });
    Listen(ev.onAdReceivedReward, [this, name](const std::string&, const engine::ads::Reward&, const AdInfo&) {
      Say(name, " received reward");
    });
  }
  // Comes after the subscriptions, so that even an immediate answer finds its listeners.
  Load(format);
}

// These listeners only log: a failed view load sets no retryAt, and Update goes over the
// full-screen formats only.
void AdsManager::SetUpAdView(AdFormat sdkFormat, const char* unitId, const char* label, bool visible) {
  engine::ads::AdViewEvents& ev = AdNetwork::ViewEvents(sdkFormat);
  const std::string name = label;
  Listen(ev.onAdLoaded, [this, name](const std::string&, const AdInfo&) { Say(name, " loaded"); });
  Listen(ev.onAdLoadFailed, [this, name](const std::string&, const ErrorInfo& e) {
    Say(name, " failed to load with error code: ", Code(e));
  });
  Listen(ev.onAdClicked, [this, name](const std::string&, const AdInfo&) { Say(name, " clicked"); });
  Listen(ev.onAdRevenuePaid, [this, name](const std::string&, const AdInfo&) { Say(name, " revenue paid"); });
  AdNetwork::CreateAdView(sdkFormat, unitId, engine::ads::AdViewPosition::BottomCenter);
  if (sdkFormat == AdFormat::Banner) AdNetwork::SetAdViewBackgroundColor(sdkFormat, unitId, {0, 0, 0, 1});
  // A toggle made before the SDK was up is honoured now; otherwise the view stays hidden.
  if (visible) AdNetwork::ShowAdView(sdkFormat, unitId);
}

void AdsManager::Say(std::string_view name, std::string_view what, std::string_view code) {
  // One line buffer for all of them: a load that keeps failing says so every minute or so of a
  // run, and its line should cost no allocation once the buffer has grown.
  _line.assign(name).append(what).append(code);
  Log::Info(_line);
}

void AdsManager::Load(Format& format) {
  // Cleared before the request. This stops Update from loading again every frame, and a failure
  // reported from inside the call can set a new time without it being overwritten.
  format.retryAt = -1;
  AdNetwork::Load(format.sdkFormat, format.unitId);
}

void AdsManager::Update() {
  const double now = GameTime();
  // The clock is scaled game time, so retries wait while the time scale is 0.
  for (Format* f : {&_interstitial, &_rewarded, &_rewardedInterstitial})
    if (f->retryAt >= 0 && now >= f->retryAt) Load(*f);
}

bool AdsManager::ShowIfReady(const Format& format) {
  if (!AdNetwork::IsReady(format.sdkFormat, format.unitId)) return false;
  AdNetwork::Show(format.sdkFormat, format.unitId);
  return true;
}

void AdsManager::ShowInterstitial() { ShowIfReady(_interstitial); }
void AdsManager::ShowRewardedAd() { ShowIfReady(_rewarded); }
void AdsManager::ShowRewardedInterstitialAd() { ShowIfReady(_rewardedInterstitial); }

void AdsManager::ToggleBannerVisibility() {
  // The flag is flipped after the branch has read it: false shows the view and then becomes true.
  if (isBannerShowing) AdNetwork::HideAdView(AdFormat::Banner, BannerAdUnitId);
  else AdNetwork::ShowAdView(AdFormat::Banner, BannerAdUnitId);
  isBannerShowing = !isBannerShowing;
}

void AdsManager::ToggleMRecVisibility() {
  if (isMRecShowing) AdNetwork::HideAdView(AdFormat::MRec, MRecAdUnitId);
  else AdNetwork::ShowAdView(AdFormat::MRec, MRecAdUnitId);
  isMRecShowing = !isMRecShowing;
}

}  // namespace Kelvana
