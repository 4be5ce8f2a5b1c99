#pragma once
// The ad integration. It lives in the boot scene and publishes itself in Instance() on its first
// frame; the boot sequence shows the banner through it. The banner and the medium rectangle start
// hidden, and each toggle flips the requested visibility.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kelvana {

class AdsManager : public engine::Behaviour {
 public:
  /// The running ad manager, once it has had its first frame; null before and after.
  static AdsManager* Instance() { return _instance.Get(); }

  /// Last requested banner visibility.
  bool isBannerShowing = false;

  void Start() override;
  /// Shows the banner when it is hidden, hides it when it is shown.
  void ToggleBannerVisibility();

 private:
  static inline engine::Ref<AdsManager> _instance;
};

}  // namespace Kelvana
