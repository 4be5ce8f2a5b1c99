#include "content/shell/ShellContent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Icons.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/LoadingShield.h"
#include "game/shell/SceneManager.h"
#include "game/shell/SceneShield.h"

namespace content {

namespace {

using engine::GameObject;

// Canvas order: screens and popups draw on the manager's canvas, the loading shield on its own
// canvas above it, so a reload is covered whatever is open.
constexpr int kManagerCanvasOrder = 0;
constexpr int kLoadingCanvasOrder = 100;

GameObject* MakeCanvas(const char* name, int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  go->AddComponent<engine::RectTransform>();
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = sortingOrder;
  return go;
}

// A full-screen image under `parent`, built hidden (inactive): a shield wakes on its first Show.
GameObject* MakeFullScreenImage(const char* name, engine::Transform* parent, engine::Color color) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  auto* image = go->AddComponent<engine::Image>();
  image->color = color;
  go->AddComponent<engine::RectTransform>()->Stretch();
  return go;
}

// The loading icon: a thick ring with a quarter left open, so its spin shows.
float LoadingIcon(engine::Vector2 p) {
  constexpr float kRadius = 0.68f, kHalfWidth = 0.16f;
  if (p.x > 0 && p.y > 0) {
    const float toTop = glm::length(p - engine::Vector2(0, kRadius));
    const float toRight = glm::length(p - engine::Vector2(kRadius, 0));
    return std::min(toTop, toRight) - kHalfWidth;
  }
  return std::fabs(glm::length(p) - kRadius) - kHalfWidth;
}

void BuildBootScene() {
  GameObject::Create("GameManager")->AddComponent<Kelvana::GameManager>();
  GameObject::Create("AdsManager")->AddComponent<Kelvana::AdsManager>();
  // The testers' overlay lives with the boot scene, hidden until its tap sequence unlocks it.
  if (engine::Templates::Has("CheatMenu")) engine::Templates::Instantiate("CheatMenu");

  // The loading shield: dark, transparent until shown, with a white spinner in the middle.
  GameObject* loadingCanvas = MakeCanvas("LoadingCanvas", kLoadingCanvasOrder);
  GameObject* loadingGo = MakeFullScreenImage("LoadingShield", loadingCanvas->transform(), {0.05f, 0.06f, 0.09f, 0.0f});
  GameObject* iconGo = GameObject::Create("Icon", loadingGo->transform());
  iconGo->SetActive(false);
  auto* icon = iconGo->AddComponent<engine::Image>();
  icon->sprite = "loading";
  icon->color = {1, 1, 1, 0};
  icon->raycastTarget = false;
  iconGo->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {160, 160});
  auto* loading = loadingGo->AddComponent<Kelvana::LoadingShield>();
  loading->image = loadingGo->GetComponent<engine::Image>();
  loading->icon = icon;

  // The manager wakes only once its shields are wired (it is built inactive), so it keeps them.
  GameObject* managerGo = MakeCanvas("SceneManager", kManagerCanvasOrder);
  managerGo->SetActive(false);
  GameObject* shieldGo = MakeFullScreenImage("PopupShield", managerGo->transform(), {0, 0, 0, 0});
  auto* shield = shieldGo->AddComponent<Kelvana::SceneShield>();
  shield->image = shieldGo->GetComponent<engine::Image>();
  auto* manager = managerGo->AddComponent<Kelvana::SceneManager>();
  manager->popupShield = shield;
  manager->loadingShield = loading;
  managerGo->SetActive(true);
}

}  // namespace

void RegisterShell() {
  engine::Icons::Register("loading", LoadingIcon);
  engine::SceneAssets::Register("GameManager", BuildBootScene);
}

}  // namespace content
