#pragma once
// A fresh application for the screen tests: the shell's fixture plus a scratch data folder, the
// run's coin counters at zero, the game's real screen assets, and a stand-in "Gameplay" scene so
// the win and lose screens have something to reload.

#include <cstdint>

#include "content/screens/ScreensContent.h"
#include "engine/platform/Application.h"
#include "game/level/Gameplay.h"
#include "game/services/Ads.h"
#include "game/services/Profile.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace screenstest {

/// What the reloaded gameplay scene is in these tests: a plain screen.
class StandInGameplay : public Kelvana::Scene {};

class ScreensTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir.Path().string());
    shelltest::ShellTest::SetUp();
    content::RegisterScreens();
    Kelvana::Gameplay::SetCoinsEarned(0);
    Kelvana::Gameplay::SetCoinsLost(0);
  }

  /// A profile with these values (the rest as a new one has them).
  static void SetProfile(std::int32_t level, std::int32_t coins, std::int32_t fireRate = 1, std::int32_t dmg = 1) {
    Kelvana::Profile::SetLevel(level);
    Kelvana::Profile::SetCoinAmount(coins);
    Kelvana::Profile::SetLevelFireRate(fireRate);
    Kelvana::Profile::SetLevelDmg(dmg);
  }
  static void SetRun(std::int32_t earned, std::int32_t lost) {
    Kelvana::Gameplay::SetCoinsEarned(earned);
    Kelvana::Gameplay::SetCoinsLost(lost);
  }

  /// Opens the screen `id` from its scene asset and runs its first frame.
  template <class T>
  T* Open(Kelvana::SceneID id) {
    Kelvana::SceneManager::OpenScene(id);
    RunQueue();
    Frames(1);
    return Screen<T>(id);
  }

  /// An ad layer reporting a video watched to the end, or closed early.
  static void WatchVideo() {
    Kelvana::Ads::Instance()->OnRewardedVideoRewarded();
    Kelvana::Ads::Instance()->OnRewardedVideoClosed();
  }
  static void CloseVideoEarly() { Kelvana::Ads::Instance()->OnRewardedVideoClosed(); }

  /// Lets the loading shield come up and the queued screen changes run.
  void FinishClosing() {
    Frames(60);
    RunQueue();
  }

  engine::testing::ScratchDir dir{"screens"};
  shelltest::ScopedSceneAsset gameplay{"Gameplay", shelltest::ScreenAsset<StandInGameplay>()};
};

}  // namespace screenstest
