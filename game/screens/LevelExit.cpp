/*
 * Passes the whole exit to ShowLoading as one callback, which stops the tweens first if asked,
 * then requests the reload before closing the two screens.
 */
#include "game/screens/LevelExit.h"

#include "game/level/Gameplay.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

void LeaveLevel(SceneID screen, bool stopTweens) {
  SceneManager::ShowLoading([screen, stopTweens] {
    if (stopTweens) Gameplay::StopAllTweens();
    SceneManager::ReloadScene(SceneID::Gameplay);
    SceneManager::CloseScene(screen);
    SceneManager::CloseScene(SceneID::GlobalUI);
  });
}

}  // namespace Kelvana
