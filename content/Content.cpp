#include "content/Content.h"

#include <mutex>

#include "content/crowddemo/CrowdDemo.h"
#include "content/finish/BoardTemplates.h"
#include "content/gameplay/GameplayScene.h"
#include "content/horde/HordeTemplates.h"
#include "content/level/LevelContent.h"
#include "content/popups/PopupsContent.h"
#include "content/screens/ScreensContent.h"
#include "content/shell/ShellContent.h"
#include "content/showcase/Showcase.h"
#include "content/sounds/Sounds.h"
#include "content/tweendemo/TweenDemoContent.h"
#include "engine/core/RunState.h"

namespace content {

void RegisterAll() {
  // Scene assets, templates and icons are the process's registries: filled once, before any run
  // uses them, and never changed after, so runs on other threads only read them.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterShell();
    RegisterScreens();
    RegisterPopups();
    RegisterTweenDemo();
    RegisterShowcase();
    RegisterLevelContent();
    RegisterGameplay();
    RegisterBoardTemplates();
    RegisterCrowdDemo();
    RegisterHordeTemplates();
  });
  // The sound clips are each run's own.
  if (engine::RunState::TryCurrent()) RegisterSounds();
}

}  // namespace content
