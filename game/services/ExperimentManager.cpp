/*
 * Settles which experiment a run plays and lets it be changed while running. ActiveExperiment and
 * ChangeTest both go through Instance(), whose first call in a run constructs the manager; the
 * constructor takes the index from the settings store or draws and stores one. After that the
 * choice lives in the run's instance.
 */
#include "game/services/ExperimentManager.h"

#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "game/level/LevelManager.h"
#include "game/shell/SceneManager.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

const std::vector<ExperimentType>& ExperimentManager::Experiments() {
  static const std::vector<ExperimentType> experiments = {ExperimentType::Origin, ExperimentType::NewFeature};
  return experiments;
}

std::string ExperimentManager::Key() { return "AB_" + engine::Application::Version(); }

ExperimentManager::ExperimentManager() {
  const std::string key = Key();
  const int count = static_cast<int>(Experiments().size());
  int index = engine::SettingsStore::GetInt(key, -1);
  // Covers the missing key (-1) and an index past the list: with two experiments a stored 2 is
  // drawn again and overwritten.
  if (index < 0 || index >= count) {
    index = engine::Random::Range(0, count);
    engine::SettingsStore::SetInt(key, index);
  }
  _activeExperiment = Experiments()[static_cast<size_t>(index)];
}

ExperimentManager& ExperimentManager::Instance() {
  // The assignment belongs to the run: a new run reads it from the settings store again.
  std::unique_ptr<ExperimentManager>& instance = engine::RunLocal<RunShare>()._instance;
  if (!instance) instance.reset(new ExperimentManager());
  return *instance;
}

ExperimentType ExperimentManager::ActiveExperiment() { return Instance()._activeExperiment; }

void ExperimentManager::ChangeTest(ExperimentType experiment) {
  Instance()._activeExperiment = experiment;
  LevelManager::LoadLevels();
  SceneManager::ReloadScene(SceneID::Gameplay);
}

}  // namespace Kelvana
