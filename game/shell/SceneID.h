#pragma once
// Screen identifiers. Each screen lives in a scene asset named exactly like its identifier.

#include <array>
#include <cstdint>
#include <string>

namespace Kelvana {

enum class SceneID : int32_t {
  GameManager = 0,  // the boot scene; never opened by the scene manager
  Gameplay = 1,
  SettingUI = 2,
  WinUI = 3,
  LoseUI = 4,
  HomeUI = 5,
  GiftCodeUI = 6,
  GlobalUI = 7,
  GiftCodeHomeUI = 8,
  END = 9,  // no particular scene; also the not-found result
};

class SceneNames {
 public:
  SceneNames() = delete;

  static inline const std::string INVALID_SCENE = "InvalidScene";
  /// Scene asset names in SceneID order.
  static const std::array<std::string, 9> ScenesNameArray;

  /// The scene asset of `scene`; "InvalidScene" for the boot scene, END and anything out of range.
  static const std::string& GetSceneName(SceneID scene);
};

namespace ExtentionHelpers {
/// SceneNames::GetSceneName(scene).
const std::string& GetName(SceneID scene);
}  // namespace ExtentionHelpers

}  // namespace Kelvana
