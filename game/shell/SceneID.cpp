#include "game/shell/SceneID.h"

namespace Kelvana {

const std::array<std::string, 9> SceneNames::ScenesNameArray = {
    "GameManager", "Gameplay", "SettingUI", "WinUI", "LoseUI", "HomeUI", "GiftCodeUI", "GlobalUI", "GiftCodeHomeUI",
};

const std::string& SceneNames::GetSceneName(SceneID scene) {
  const auto index = static_cast<int32_t>(scene);
  // The boot scene is deliberately not resolvable: nobody may open or close it by identifier.
  if (index >= 1 && index < static_cast<int32_t>(ScenesNameArray.size()))
    return ScenesNameArray[static_cast<size_t>(index)];
  return INVALID_SCENE;
}

namespace ExtentionHelpers {
const std::string& GetName(SceneID scene) { return SceneNames::GetSceneName(scene); }
}  // namespace ExtentionHelpers

}  // namespace Kelvana
