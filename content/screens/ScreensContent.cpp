#include "content/screens/ScreensContent.h"

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace content {

void RegisterScreens() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::SceneAssets::Register("GlobalUI", screens::BuildGlobalUI);
  engine::SceneAssets::Register("HomeUI", screens::BuildHomeUI);
  engine::SceneAssets::Register("WinUI", screens::BuildWinUI);
  engine::SceneAssets::Register("LoseUI", screens::BuildLoseUI);
  engine::Templates::Register("MoneyEffectCanvas",
                              [](const engine::Json&, engine::Transform* parent) { return screens::BuildMoneyEffect(parent); });
}

}  // namespace content
