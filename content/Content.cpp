#include "content/Content.h"

#include "content/gameplay/GameplayScene.h"
#include "content/level/LevelContent.h"
#include "content/screens/ScreensContent.h"
#include "content/shell/ShellContent.h"
#include "content/showcase/Showcase.h"
#include "content/sounds/Sounds.h"
#include "content/tweendemo/TweenDemoContent.h"

namespace content {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSounds();
  RegisterShell();
  RegisterScreens();
  RegisterTweenDemo();
  RegisterShowcase();
  RegisterLevelContent();
  RegisterGameplay();
}

}  // namespace content
