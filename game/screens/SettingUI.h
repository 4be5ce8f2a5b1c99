#pragma once
// The settings popup: sound, music and vibration switches, the store and policy links, the
// version label. The switches read the preferences each time the popup is enabled.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/ToggleButton.h"
#include "game/shell/SceneBase.h"

namespace Kelvana {

class SettingUI : public Popup {
 public:
  /// The policy page (a build-time setting).
  static const std::string& TermsUrl();
  /// The game's page in the app store: the store address, /store/apps/details?id=<identifier>.
  static std::string StoreUrl();

  engine::Ref<ToggleButton> sfxToggle, musicToggle, vibrateToggle;
  engine::Ref<engine::Button> rateButton, privacyPolicyButton, termOfUseButton, closeButton;
  engine::Ref<engine::Label> versionText;

  void Awake() override;
  /// Wires the buttons and switches; wiring again replaces the earlier listeners, so a popup
  /// enabled again never answers a click twice.
  void OnEnable() override;
  void OnBackButtonPressed() override;
};

}  // namespace Kelvana
