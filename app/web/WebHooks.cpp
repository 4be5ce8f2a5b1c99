#include "app/web/WebHooks.h"

#include <emscripten.h>

#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "game/runner/ChildController.h"
#include "game/runner/PlayerController.h"
#include "game/shell/SceneManager.h"

namespace app {
namespace {
engine::Runtime* lastRun = nullptr;  // the page's run, between two frames
#ifdef KELVANA_PLAYABLE
bool endAnnounced = false;
EM_JS(void, AnnounceLevelEnd, (int won), {
  if (Module.onKelvanaLevelEnded) Module.onKelvanaLevelEnded(won ? 'win' : 'lose');
});
#endif
}  // namespace

void WebHooks::AfterFrame(engine::Runtime& run) {
  lastRun = &run;
#ifdef KELVANA_PLAYABLE
  // The level is over once its win or lose screen is up: the ad's end card takes over.
  if (endAnnounced) return;
  const auto* scenes = run.FindObjectOfType<Kelvana::SceneManager>();
  if (!scenes) return;
  const bool won = scenes->GetLoadedScene(Kelvana::SceneID::WinUI) != nullptr;
  const bool lost = scenes->GetLoadedScene(Kelvana::SceneID::LoseUI) != nullptr;
  if (!won && !lost) return;
  endAnnounced = true;
  AnnounceLevelEnd(won ? 1 : 0);
#endif
}

}  // namespace app

#ifdef KELVANA_WEB_TEST_HOOKS
extern "C" {
/// The squad's sideways offset on the track (the local x of the squad under the runner), or a
/// huge number when there is no squad.
EMSCRIPTEN_KEEPALIVE double kelvana_test_squad_offset() {
  if (!app::lastRun) return 1e30;
  const auto* player = app::lastRun->FindObjectOfType<PlayerController>();
  const ChildController* squad = player ? player->childController.Get() : nullptr;
  return squad ? squad->transform()->LocalPosition().x : 1e30;
}
}
#endif
