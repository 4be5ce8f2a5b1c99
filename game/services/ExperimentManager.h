#pragma once
// The A/B experiment of this installation. The first start of an application version draws one
// experiment and stores its index in the settings store under "AB_" + version; later starts of the
// same version read it back, a new version draws again. The cheat menu may switch experiments for
// the rest of a run (ChangeTest), which rebuilds the level catalogue and the gameplay scene but
// leaves the stored assignment alone, so the next start returns to it.

#include <memory>
#include <string>
#include <vector>

namespace Kelvana {

enum class ExperimentType { Origin = 0, NewFeature = 1 };

class ExperimentManager {
 public:
  /// [Origin, NewFeature], in this order; the stored index points into it.
  static const std::vector<ExperimentType>& Experiments();
  /// The experiment of this run (assigned on first use).
  static ExperimentType ActiveExperiment();
  /// Switches the experiment of this run, reloads the level catalogue and the gameplay scene.
  static void ChangeTest(ExperimentType experiment);
  /// The settings key of this application version.
  static std::string Key();

 private:
  ExperimentManager();
  static ExperimentManager& Instance();

  ExperimentType _activeExperiment = ExperimentType::Origin;
  // The run's instance.
  struct RunShare {
    std::unique_ptr<ExperimentManager> _instance;
  };
};

}  // namespace Kelvana
