#include "game/services/ExperimentManager.h"

#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "game/level/LevelManager.h"
#include "game/shell/SceneManager.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

std::unique_ptr<ExperimentManager> ExperimentManager::_instance;

const std::vector<ExperimentType>& ExperimentManager::Experiments() {
  static const std::vector<ExperimentType> experiments = {ExperimentType::Origin, ExperimentType::NewFeature};
  return experiments;
}

std::string ExperimentManager::Key() { return "AB_" + engine::Application::Version(); }

ExperimentManager::ExperimentManager() {
  const std::string key = Key();
  const int count = static_cast<int>(Experiments().size());
  int index = engine::SettingsStore::GetInt(key, -1);
  if (index < 0 || index >= count) {
    index = engine::Random::Range(0, count);
    engine::SettingsStore::SetInt(key, index);
  }
  _activeExperiment = Experiments()[static_cast<size_t>(index)];
}

ExperimentManager& ExperimentManager::Instance() {
  // A test that starts the application afresh forgets the run's assignment with the singletons.
  static const bool registered = (detail::RegisterSingletonReset([] { _instance.reset(); }), true);
  (void)registered;
  if (!_instance) _instance.reset(new ExperimentManager());
  return *_instance;
}

ExperimentType ExperimentManager::ActiveExperiment() { return Instance()._activeExperiment; }

void ExperimentManager::ChangeTest(ExperimentType experiment) {
  Instance()._activeExperiment = experiment;
  LevelManager::LoadLevels();
  SceneManager::ReloadScene(SceneID::Gameplay);
}

}  // namespace Kelvana
