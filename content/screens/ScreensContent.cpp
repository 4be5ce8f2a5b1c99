#include "content/screens/ScreensContent.h"

#include <mutex>

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace content {

void RegisterScreens() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    engine::SceneAssets::Register("GlobalUI", screens::BuildGlobalUI);
    engine::SceneAssets::Register("HomeUI", screens::BuildHomeUI);
    engine::SceneAssets::Register("WinUI", screens::BuildWinUI);
    engine::SceneAssets::Register("LoseUI", screens::BuildLoseUI);
    engine::Templates::Register("MoneyEffectCanvas",
                                [](const engine::Json&, engine::Transform* parent) { return screens::BuildMoneyEffect(parent); });
  });
}

}  // namespace content
