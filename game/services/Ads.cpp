#include "game/services/Ads.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/android/Android.h"
#include "engine/ui/Toast.h"
#include "game/services/Adjust.h"
#include "game/services/Config.h"
#include "game/services/Profile.h"
#include "game/services/SoundManager.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

float Ads::Now() { return engine::Time::RealtimeSinceStartup(); }

bool Ads::ShowInterstitial(const std::string& place, Callback onFinished) {
  Ads* ads = Instance();
  if (ads && ads->CanShowInterstitial()) ads->_interstitialPlace = place;
  // Called even while the facade is going away: the caller continues its flow in it.
  if (onFinished) onFinished();
  return false;
}

void Ads::ShowRewardedVideo(const std::string& place, RewardedVideoCallback callback) {
  Ads* ads = Instance();
  if (!ads) return;
  ads->_rewardedVideoPlace = place;
  // Kept for an ad layer to answer; a new request starts from Closed, so a Watched left over from
  // an earlier video can never reward this one.
  ads->_rewardedVideoCallback = std::move(callback);
  ads->_rewardedVideoState = RewardedVideoState::Closed;
}

void Ads::Init() {
  if (_state != State::NotInitialized) return;
  _state = State::Initializing;
  _lastInterstitialShowTime = Now();
}

bool Ads::CanShowInterstitial() const {
  if (Profile::Vip() || engine::Application::InsidePlayableAd()) return false;
  if (_state != State::Initialized) return false;
  const float now = Now();
  if (now - _lastRewardedVideoShowTime < Config::InterstitialRewardedVideoCappingTime()) return false;
  const float capping = _interstitialShown ? Config::InterstitialCappingTime() : Config::FirstInterstitialCappingTime();
  return capping <= now - _lastInterstitialShowTime;
}

bool Ads::CanShowBanner() const {
  return !Profile::Vip() && !engine::Application::InsidePlayableAd() && Config::BannerEnabled() && _state == State::Initialized && _isBannerReady;
}

void Ads::ShowReadyInterstitial(Callback onFinished) {
  if (!_interstitialAllowed) {
    if (onFinished) onFinished();
    return;
  }
  _onIntersitialRequestProcessed = std::move(onFinished);
}

void Ads::OnAdsReady() {
  if (_state == State::Initializing) _state = State::Initialized;
}

void Ads::FinishInterstitialRequest() {
  // Taken out before the call: the callback may make the next request.
  Callback done = std::move(_onIntersitialRequestProcessed);
  _onIntersitialRequestProcessed = nullptr;
  if (done) done();
}

void Ads::OnInterstitialShown() {
  SoundManager::Pause();
  _interstitialShown = true;
}

void Ads::OnInterstitialClosed() {
  SoundManager::Resume();
  _lastInterstitialShowTime = Now();
  FinishInterstitialRequest();
}

void Ads::OnInterstitialShowFailed() { FinishInterstitialRequest(); }

void Ads::OnRewardedVideoOpened() {
  Adjust::TrackEvent(Adjust::RwShown);
  SceneManager::HideLoading();
  SoundManager::Pause();
}

void Ads::OnRewardedVideoEnded() { _rewardedVideoState = RewardedVideoState::Watched; }
void Ads::OnRewardedVideoRewarded() { _rewardedVideoState = RewardedVideoState::Watched; }

void Ads::DeliverRewardedVideo(RewardedVideoState state) {
  // Taken out before the call, and the result cleared, so the receiver may ask for the next video
  // and that one starts clean.
  RewardedVideoCallback receiver = std::move(_rewardedVideoCallback);
  _rewardedVideoCallback = nullptr;
  _rewardedVideoState = RewardedVideoState::Closed;
  if (receiver) receiver(state);
}

void Ads::OnRewardedVideoClosed() {
  const RewardedVideoState result = _rewardedVideoState;
  if (result == RewardedVideoState::Watched) {
    _lastRewardedVideoShowTime = Now();
    Adjust::TrackEvent(Adjust::RwWatched);
  }
  SceneManager::HideLoading();
  SoundManager::Resume();
  DeliverRewardedVideo(result);
}

void Ads::OnRewardedVideoFailed() {
  ShowUnavailableToast();
  SceneManager::HideLoading();
  DeliverRewardedVideo(RewardedVideoState::Failed);
  ShowToast(VideoFailedToShow);
}

void Ads::OnRewardedVideoShowFailed() {
  OnRewardedVideoFailed();
  ShowToast(VideoFailedToShow);
}

void Ads::OnBannerLoaded() {
  _isBannerReady = true;
  BannerShowCheck();
}

void Ads::OnBannerLoadFailed() { _isBannerReady = false; }

void Ads::BannerShowCheck() {
  // A banner would be requested here, but CanShowBanner needs one that is ready already, so the
  // check never passes; and the facade has no ad layer to request one from.
  if (_bannerAllowed && CanShowBanner() && !_isBannerReady)
    engine::Log::Info("Ads: a banner would be requested now");
}

void Ads::ShowUnavailableToast() {
  const bool offline = engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable;
  ShowToast(offline ? UnavailableOffline : UnavailableNoFill);
}

void Ads::ShowToast(const std::string& text) {
  if (!engine::android::Device::CurrentActivity()) {
    engine::Log::Warning("Ads: no activity to show a toast on: " + text);
    return;
  }
  engine::Toast::Show(text, engine::Toast::Length::Short);
}

}  // namespace Kelvana
