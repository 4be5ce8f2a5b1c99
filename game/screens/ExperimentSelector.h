#pragma once
// The cheat menu's experiment switch: one button per A/B experiment, the active one not clickable.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/services/ExperimentManager.h"

namespace Kelvana {

class ExperimentSelector;

class ExperimentButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Label> text;
  engine::Ref<engine::Button> button;

  ExperimentType Experiment() const { return _experiment; }
  void Init(ExperimentType experiment, ExperimentSelector* selector);
  /// `active`: this is the running experiment, so the button is not clickable.
  void SetActive(bool active);

 private:
  ExperimentType _experiment = ExperimentType::Origin;
};

class ExperimentSelector : public engine::Behaviour {
 public:
  /// Template name of the buttons.
  std::string buttonPrefab;

  void Start() override;
  void OnEnable() override { Refresh(); }
  void Refresh();
  const std::vector<engine::Ref<ExperimentButton>>& Buttons() const { return _buttons; }

 private:
  std::vector<engine::Ref<ExperimentButton>> _buttons;
};

/// "Origin" or "NewFeature".
const char* ToString(ExperimentType experiment);

}  // namespace Kelvana
