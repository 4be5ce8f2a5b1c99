// The player's switches live in the settings store and survive a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/services/Preference.h"

namespace Kelvana {
namespace {

using engine::SettingsStore;

class PreferenceTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so `world` already exists when the emptied
  // folder becomes the data path.
  PreferenceTest() {
    std::filesystem::remove_all(dir);
    engine::Application::SetPersistentDataPath(dir.string());
  }
  ~PreferenceTest() override {
    // The runtime is destroyed before its data folder is removed.
    world.reset();
    std::filesystem::remove_all(dir);
  }
  // A new run of the game on the same data folder.
  void Restart() {
    // Reset first: assigning directly would build the new runtime while the old one is still
    // alive.
    world.reset();
    engine::Application::SetPersistentDataPath(dir.string());
    world = std::make_unique<engine::Runtime>();
  }

  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kelvana-pref-" + std::to_string(::getpid()));
  std::unique_ptr<engine::Runtime> world = std::make_unique<engine::Runtime>();
};

TEST_F(PreferenceTest, FreshInstallHasEverySwitchOn) {
  EXPECT_TRUE(Preference::SfxOn());
  EXPECT_TRUE(Preference::MusicOn());
  EXPECT_TRUE(Preference::VibrationOn());
  EXPECT_FALSE(SettingsStore::HasKey("Sfx"));  // reading writes nothing
}

TEST_F(PreferenceTest, EachSwitchIsStoredUnderItsKeyAndSurvivesARestart) {
  struct Switch {
    const char* key;
    void (*set)(bool);
    bool (*get)();
  };
  const Switch switches[] = {{"Sfx", &Preference::SetSfxOn, &Preference::SfxOn},
                             {"Music", &Preference::SetMusicOn, &Preference::MusicOn},
                             {"Vibration", &Preference::SetVibrationOn, &Preference::VibrationOn}};
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.key);
    // Off comes first because a fresh install reads as on; after the restart, only a stored value
    // can give false.
    s.set(false);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(SettingsStore::GetInt(s.key, -1), 0);
    // Nothing here saves explicitly: one frame and the end of the old runtime are all that lies
    // between setting and reading back.
    world->Frame(1.0 / 60);
    Restart();
    EXPECT_FALSE(s.get());
    s.set(true);
    EXPECT_EQ(SettingsStore::GetInt(s.key, -1), 1);
    world->Frame(1.0 / 60);
    Restart();
    EXPECT_TRUE(s.get());
  }
}

// Writes past the setters, which store only 0 or 1, to show that the test is "greater than zero":
// 7 is on, while -1 is off although it is not zero.
TEST_F(PreferenceTest, AnyStoredValueAboveZeroReadsAsOn) {
  SettingsStore::SetInt("Sfx", 7);
  SettingsStore::SetInt("Music", -1);
  SettingsStore::SetInt("Vibration", 0);
  EXPECT_TRUE(Preference::SfxOn());
  EXPECT_FALSE(Preference::MusicOn());
  EXPECT_FALSE(Preference::VibrationOn());
}

}  // namespace
}  // namespace Kelvana
