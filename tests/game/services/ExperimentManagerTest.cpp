// The experiment assignment: drawn once per application version and kept under "AB_" + version,
// redrawn when what is stored is no experiment, and switchable for one run by the cheat menu.

#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/level/LevelManager.h"
#include "game/services/ExperimentManager.h"
#include "game/shell/SceneManager.h"
#include "tests/game/services/AdsTestSupport.h"

namespace adstest {
namespace {

using Kelvana::ExperimentManager;
using Kelvana::ExperimentType;
using engine::SettingsStore;

class ExperimentManagerTest : public AdsFixture {
 protected:
  /// A new start of the application on the same data folder.
  void Restart() {
    SettingsStore::Save();
    world.reset();
    engine::Application::SetPersistentDataPath(dir.Path().string());
    world = std::make_unique<engine::Runtime>();
  }
  const std::string key = "AB_" + engine::Application::Version();
};

TEST_F(ExperimentManagerTest, AFirstStartDrawsAndStoresWhatLaterStartsRead) {
  EXPECT_EQ(ExperimentManager::Key(), key);
  ASSERT_FALSE(SettingsStore::HasKey(key));
  const ExperimentType drawn = ExperimentManager::ActiveExperiment();
  ASSERT_TRUE(SettingsStore::HasKey(key));
  EXPECT_EQ(ExperimentManager::Experiments().at(static_cast<size_t>(SettingsStore::GetInt(key))), drawn);

  // Whatever a later start would draw, it reads the stored one.
  for (int stored : {0, 1}) {
    SettingsStore::SetInt(key, stored);
    Restart();
    EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentManager::Experiments()[static_cast<size_t>(stored)]);
    EXPECT_EQ(SettingsStore::GetInt(key), stored);
  }
}

TEST_F(ExperimentManagerTest, WhatIsNoExperimentOrBelongsToAnotherVersionIsRedrawn) {
  for (int stored : {5, -3, 2}) {
    SettingsStore::SetInt(key, stored);
    Restart();
    const ExperimentType drawn = ExperimentManager::ActiveExperiment();
    const int now = SettingsStore::GetInt(key, -1);
    EXPECT_TRUE(now == 0 || now == 1) << "stored " << stored;
    EXPECT_EQ(ExperimentManager::Experiments()[static_cast<size_t>(now)], drawn);
  }

  // The assignment of an older version says nothing about this one.
  SettingsStore::DeleteKey(key);
  SettingsStore::SetInt("AB_0.9", 1);
  Restart();
  ExperimentManager::ActiveExperiment();
  EXPECT_TRUE(SettingsStore::HasKey(key));
  EXPECT_EQ(SettingsStore::GetInt("AB_0.9"), 1);
}

TEST_F(ExperimentManagerTest, ChangeTestSwitchesThisRunAndReloadsTheGameplayScene) {
  SettingsStore::SetInt(key, 0);
  ASSERT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::Origin);
  const auto catalogue = Kelvana::LevelManager::Levels();
  ExperimentManager::ChangeTest(ExperimentType::NewFeature);
  EXPECT_NE(Kelvana::LevelManager::Levels(), catalogue) << "the catalogue is read again";
  EXPECT_EQ(*Kelvana::LevelManager::Levels(), *catalogue);
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::NewFeature);
  EXPECT_EQ(Kelvana::SceneManager::Instance()->QueuedCount() + (Kelvana::SceneManager::Instance()->IsBusy() ? 1 : 0),
            2u)
      << "close and open the gameplay scene";
  Frames(3);
  EXPECT_TRUE(log.Contains("SceneManager: CloseScene Gameplay"));
  EXPECT_TRUE(log.Contains("SceneManager: OpenScene Gameplay"));
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::NewFeature);
  EXPECT_EQ(SettingsStore::GetInt(key), 0) << "the stored assignment is left alone";

  Restart();
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::Origin);
}

}  // namespace
}  // namespace adstest
