#include "game/screens/LevelExit.h"

#include "engine/tween/Tweens.h"
#include "game/shell/SceneManager.h"
#include "game/shell/ShellTweens.h"

namespace Kelvana {

void LeaveLevel(SceneID screen, bool stopTweens) {
  SceneManager::ShowLoading([screen, stopTweens] {
    if (stopTweens) engine::Tweens::KillAll(false, {kShellTweenId});
    SceneManager::ReloadScene(SceneID::Gameplay);
    SceneManager::CloseScene(screen);
    SceneManager::CloseScene(SceneID::GlobalUI);
  });
}

}  // namespace Kelvana
