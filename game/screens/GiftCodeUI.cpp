/*
 * Wires the popup's two buttons and compares the typed text with the build's code. A match closes
 * this popup and opens GiftCodeHomeUI; a mismatch, or a missing input field, only writes a log
 * line and leaves the popup open.
 */
#include "game/screens/GiftCodeUI.h"

#include "BuildSettings.h"
#include "engine/core/Log.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

const std::string& GiftCodeUI::GiftCode() {
  static const std::string code = kelvana_build::GiftCode;
  return code;
}

void GiftCodeUI::Start() {
  if (engine::Button* b = closebutton.Get())
    b->SetOnClick([] {
      SceneManager::ClosePopup();
      engine::Log::Info("close popup");
    });
  // The Ref makes a click after the popup is destroyed do nothing.
  engine::Ref<GiftCodeUI> self(this);
  if (engine::Button* b = okButton.Get())
    b->SetOnClick([self] {
      if (GiftCodeUI* ui = self.Get()) ui->CheckGiftCode();
    });
}

void GiftCodeUI::CheckGiftCode() {
  const engine::InputField* field = inputGiftcode.Get();
  if (field && field->Text() == GiftCode()) {
    engine::Log::Info("nhan gift code");
    SceneManager::ClosePopup();
    SceneManager::OpenPopup(SceneID::GiftCodeHomeUI);
  } else {
    engine::Log::Info(" k nhan gift code");
  }
}

}  // namespace Kelvana
