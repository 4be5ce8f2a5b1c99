#include "game/services/AdsManager.h"

namespace Kelvana {

void AdsManager::Start() {
  _instance = this;
  // The ad SDK is initialised here once the platform layer has a stand-in for it.
}

void AdsManager::ToggleBannerVisibility() {
  // The SDK's banner is shown or hidden here once the platform layer has a stand-in for it.
  isBannerShowing = !isBannerShowing;
}

}  // namespace Kelvana
