/*
 * Fills in the settings popup: Awake writes the version label, then OnEnable gives each switch its
 * stored preference and a callback that saves changes. The close button and the back button both
 * end in ClosePopup.
 */
#include "game/screens/SettingUI.h"

#include "BuildSettings.h"
#include "engine/platform/Application.h"
#include "game/services/Preference.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

const std::string& SettingUI::TermsUrl() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string url = kelvana_build::PolicyAddress;
  return url;
}

std::string SettingUI::StoreUrl() {
  return std::string(kelvana_build::StoreAddress) + "/store/apps/details?id=" + engine::Application::Identifier();
}

void SettingUI::Awake() {
  if (engine::Label* v = versionText.Get()) v->text = "v" + engine::Application::Version();
}

void SettingUI::OnEnable() {
  if (engine::Button* b = rateButton.Get()) b->SetOnClick([] { engine::Application::OpenURL(StoreUrl()); });
  if (engine::Button* b = privacyPolicyButton.Get()) b->SetOnClick([] { engine::Application::OpenURL(TermsUrl()); });
  if (engine::Button* b = termOfUseButton.Get()) b->SetOnClick([] { engine::Application::OpenURL(TermsUrl()); });
  // Init also reports the starting state, so enabling the popup writes each preference back with
  // the value just read.
  if (ToggleButton* t = sfxToggle.Get()) t->Init(Preference::SfxOn(), [](bool on) { Preference::SetSfxOn(on); });
  if (ToggleButton* t = musicToggle.Get()) t->Init(Preference::MusicOn(), [](bool on) { Preference::SetMusicOn(on); });
  if (ToggleButton* t = vibrateToggle.Get())
    t->Init(Preference::VibrationOn(), [](bool on) { Preference::SetVibrationOn(on); });
  if (engine::Button* b = closeButton.Get()) b->SetOnClick([] { SceneManager::ClosePopup(); });
}

void SettingUI::OnBackButtonPressed() { SceneManager::ClosePopup(); }

}  // namespace Kelvana
