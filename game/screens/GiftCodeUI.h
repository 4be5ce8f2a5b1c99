#pragma once
// The gift-code popup: a code typed exactly as the build's gift code (same case, no spaces around
// it) swaps this popup for the ad test popup. The player sees nothing either way. The code itself
// is never logged.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/shell/SceneBase.h"

namespace Kelvana {

class GiftCodeUI : public Popup {
 public:
  /// The accepted code (a build-time setting).
  static const std::string& GiftCode();

  engine::Ref<engine::Button> closebutton, okButton;
  engine::Ref<engine::InputField> inputGiftcode;

  void Start() override;
  void CheckGiftCode();
};

}  // namespace Kelvana
