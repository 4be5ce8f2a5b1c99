#include "game/screens/HomeScreen.h"

#include "engine/core/Log.h"
#include "game/services/AdsManager.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

namespace {
/// The running ad manager, or null with a log line (the ads start once the config is ready).
AdsManager* Ads(const char* what) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) engine::Log::Warning(std::string("Ad test: no ad manager is running; ") + what + " does nothing");
  return ads;
}
}  // namespace

void HomeScreen::ShowerBanner() {
  if (AdsManager* a = Ads("the banner")) a->ToggleBannerVisibility();
}
void HomeScreen::ShowerInit() {
  if (AdsManager* a = Ads("the interstitial")) a->ShowInterstitial();
}
void HomeScreen::ShowerReward() {
  if (AdsManager* a = Ads("the rewarded ad")) a->ShowRewardedAd();
}
void HomeScreen::ShowerRewardInit() {
  if (AdsManager* a = Ads("the MREC")) a->ToggleMRecVisibility();
}
void HomeScreen::QuitGame() { SceneManager::ClosePopup(); }

}  // namespace Kelvana
