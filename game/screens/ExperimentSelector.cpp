/*
 * Builds a button for each experiment and keeps the active one unclickable. Start tops up the
 * children from the template, pairs child i with experiment i and ends in Refresh, which compares
 * each button with the manager's active experiment. A click closes two scenes, changes the
 * experiment and hides the selector.
 */
#include "game/screens/ExperimentSelector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "game/shell/SceneManager.h"

namespace Kelvana {

const char* ToString(ExperimentType experiment) {
  switch (experiment) {
    case ExperimentType::Origin: return "Origin";
    case ExperimentType::NewFeature: return "NewFeature";
  }
  return "Unknown";
}

void ExperimentButton::Init(ExperimentType experiment, ExperimentSelector* selector) {
  _experiment = experiment;
  if (engine::Label* l = text.Get()) l->text = ToString(experiment);
  engine::Ref<ExperimentSelector> owner(selector);
  if (engine::Button* b = button.Get())
    b->SetOnClick([experiment, owner] {
      // A fresh attempt gets a fresh home screen and money display, as after the end screens.
      SceneManager::CloseScene(SceneID::HomeUI);
      SceneManager::CloseScene(SceneID::GlobalUI);
      ExperimentManager::ChangeTest(experiment);
      // Hiding the selector means its next opening goes through OnEnable and so Refresh, which
      // then marks the new choice.
      if (ExperimentSelector* s = owner.Get()) s->gameObject()->SetActive(false);
    });
}

void ExperimentButton::SetActive(bool active) {
  if (engine::Button* b = button.Get()) b->interactable = !active;
}

void ExperimentSelector::Start() {
  const auto& experiments = ExperimentManager::Experiments();
  // Children already present are reused: with one child and two experiments, one copy is added. A
  // failed copy has to leave the loop, as the child count would not grow.
  while (transform()->Children().size() < experiments.size()) {
    if (!engine::Templates::Instantiate(buttonPrefab, engine::Json::object(), transform())) {
      engine::Log::Error("Experiment selector: the button template '" + buttonPrefab + "' cannot be built");
      return;
    }
  }
  _buttons.clear();
  for (size_t i = 0; i < experiments.size(); ++i) {
    auto* b = transform()->Children()[i]->gameObject()->GetComponent<ExperimentButton>();
    if (!b) {
      engine::Log::Error("Experiment selector: child " + std::to_string(i) + " has no experiment button");
      continue;
    }
    b->Init(experiments[i], this);
    _buttons.push_back(b);
  }
  Refresh();
}

// With no buttons collected yet, as when OnEnable comes before Start, the loop does nothing.
void ExperimentSelector::Refresh() {
  const ExperimentType active = ExperimentManager::ActiveExperiment();
  for (const auto& b : _buttons)
    if (ExperimentButton* button = b.Get()) button->SetActive(button->Experiment() == active);
}

}  // namespace Kelvana
