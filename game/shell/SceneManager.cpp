/*
 * Runs screen changes strictly one after another. Static requests queue actions; Update takes the
 * next one when none is running, Carry starts it, and load notifications and animation reports
 * move it on until FinishAction clears it. Adopted screens are cached by asset name in _scenes,
 * while _visibleScenes and _visiblePopups are stacks with the topmost screen last. Many steps can
 * complete inside the call that starts them, so the stacks and the current action must be up to
 * date before an animation or load is started.
 */
#include "game/shell/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/LoadingShield.h"
#include "game/shell/SceneShield.h"

namespace Kelvana {

using engine::GameObject;

namespace {

// Actions that carry no identifier give END, the same value that a CloseScene action uses to mean
// the topmost scene.
SceneID SceneIdOf(const SceneManager::Action& action) {
  if (auto* a = dynamic_cast<const SceneManager::SceneAction*>(&action)) return a->SceneId;
  if (auto* a = dynamic_cast<const SceneManager::PopupOpenAction*>(&action)) return a->SceneId;
  return SceneID::END;
}

[[noreturn]] void BadActionType(const char* where, SceneManager::ActionType type) {
  throw std::out_of_range(std::string("SceneManager: action type ") + std::to_string(static_cast<int32_t>(type)) +
                          " is not known (" + where + ")");
}

GameObject* MakeNode(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<engine::RectTransform>()->Stretch();
  return go;
}

}  // namespace

// Unlike SceneNames::GetSceneName, this also names the boot scene and END, so the log shows the
// identifier that was requested.
const char* ToString(SceneID id) {
  switch (id) {
    case SceneID::GameManager: return "GameManager";
    case SceneID::Gameplay: return "Gameplay";
    case SceneID::SettingUI: return "SettingUI";
    case SceneID::WinUI: return "WinUI";
    case SceneID::LoseUI: return "LoseUI";
    case SceneID::HomeUI: return "HomeUI";
    case SceneID::GiftCodeUI: return "GiftCodeUI";
    case SceneID::GlobalUI: return "GlobalUI";
    case SceneID::GiftCodeHomeUI: return "GiftCodeHomeUI";
    case SceneID::END: return "END";
  }
  return "InvalidScene";
}

const char* ToString(SceneManager::ActionType type) {
  switch (type) {
    case SceneManager::ActionType::OpenScene: return "OpenScene";
    case SceneManager::ActionType::CloseScene: return "CloseScene";
    case SceneManager::ActionType::CloseScenes: return "CloseScenes";
    case SceneManager::ActionType::OpenPopup: return "OpenPopup";
    case SceneManager::ActionType::ClosePopup: return "ClosePopup";
    case SceneManager::ActionType::ClosePopups: return "ClosePopups";
  }
  return "UnknownAction";
}

// ---------------------------------------------------------------------------------------------
// Requests.

void SceneManager::Enqueue(std::unique_ptr<Action> action) {
  // When Instance returns null, the request is dropped together with its action.
  if (SceneManager* m = Instance()) m->_actions.push_back(std::move(action));
}

void SceneManager::OpenScene(SceneID sceneId) { Enqueue(std::make_unique<SceneAction>(ActionType::OpenScene, sceneId)); }

void SceneManager::CloseScene() { Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, SceneID::END)); }

// Passing END here has the same effect as calling CloseScene without an argument.
void SceneManager::CloseScene(SceneID sceneId) {
  Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, sceneId));
}

void SceneManager::CloseScenes() { Enqueue(std::make_unique<Action>(ActionType::CloseScenes)); }

void SceneManager::OpenPopup(SceneID sceneId) { Enqueue(std::make_unique<PopupOpenAction>(sceneId)); }

void SceneManager::ClosePopup() { Enqueue(std::make_unique<Action>(ActionType::ClosePopup)); }

void SceneManager::ClosePopups() { Enqueue(std::make_unique<Action>(ActionType::ClosePopups)); }

// The two requests run in order. Closing removes the screen from the cache, so the opening loads a
// fresh copy; if the scene was not loaded, the close ends at once and the opening goes ahead.
void SceneManager::ReloadScene(SceneID sceneId) {
  CloseScene(sceneId);
  OpenScene(sceneId);
}

// The loading screen does not go through the queue: it reacts at once, even while an action is
// running.
void SceneManager::ShowLoading(bool loadingAnimationEnabled, float opacity, Callback onComplete) {
  SceneManager* m = Instance();
  if (!m) return;
  if (LoadingShield* s = m->loadingShield.Get()) s->Show(loadingAnimationEnabled, opacity, std::move(onComplete));
}

void SceneManager::ShowLoading(Callback onComplete) { ShowLoading(false, 1.0f, std::move(onComplete)); }

void SceneManager::HideLoading() {
  SceneManager* m = Instance();
  if (!m) return;
  if (LoadingShield* s = m->loadingShield.Get()) s->Hide();
}

// The reporting screen is not compared with the action. Any such report ends whatever is running,
// which is why a screen has to report exactly once per animation.
void SceneManager::OnSceneAnimatedIn(SceneBase* /*scene*/) {
  if (SceneManager* m = Instance()) m->FinishAction();
}

void SceneManager::OnSceneAnimatedOut(SceneBase* scene) {
  if (SceneManager* m = Instance()) m->OnSceneAnimatedOutImpl(scene);
}

// ---------------------------------------------------------------------------------------------
// Creation.

void SceneManager::Awake() {
  // The listener holds a Ref instead of a raw pointer, so a notification that comes after the
  // manager is gone does nothing.
  engine::Ref<SceneManager> self(this);
  _loadedListener = engine::World::Current().AddSceneLoadedListener([self](engine::Scene& asset) {
    if (SceneManager* m = self.Get()) m->OnSceneLoaded(asset);
  });
  // The order of creation matters: later siblings are drawn on top, so popups cover scenes.
  _sceneNode = MakeNode("scenes", transform())->transform();
  _popupNode = MakeNode("popups", transform())->transform();
  if (!popupShield || !loadingShield) BuildDefaultShields();

  // Screens already loaded (the application started in one of them) are adopted as they stand.
  engine::World& world = engine::World::Current();
  for (int i = 0; i < world.SceneCount(); ++i) {
    engine::Scene* asset = world.GetSceneAt(i);
    SceneBase* screen = GetScene(*asset);
    if (!screen) continue;
    GameObject* go = screen->gameObject();
    // An asset whose name is not in the table is adopted all the same, with END as its identifier.
    screen->SetID(GetSceneID(asset->Name()));
    go->SetName(asset->Name());
    _scenes.emplace(asset->Name(), screen);
    if (auto* scene = dynamic_cast<Kelvana::Scene*>(screen)) {
      _visibleScenes.emplace_back(scene);
      go->transform()->SetParent(_sceneNode.Get(), false);
    } else {
      // The cast relies on a screen that is not a Scene being a Popup. A new class derived
      // directly from SceneBase would need its own branch here.
      _visiblePopups.emplace_back(static_cast<Popup*>(screen));
      go->transform()->SetParent(_popupNode.Get(), false);
    }
    world.UnloadSceneAsync(asset);
  }
  KeepShieldAboveScenes();
}

void SceneManager::OnDestroy() {
  // The world may already be gone when the manager is destroyed, and then there is no listener to
  // remove.
  if (engine::World::HasCurrent()) engine::World::Current().RemoveSceneLoadedListener(_loadedListener);
  Singleton<SceneManager>::OnDestroy();
}

// A manager made on first use has no shields wired; it gets plain ones on its own canvas, so popups
// and the loading screen still dim and cover what lies under them.
void SceneManager::BuildDefaultShields() {
  GameObject* self = gameObject();
  if (!self->GetComponent<engine::Canvas>()) {
    if (!self->GetComponent<engine::RectTransform>()) self->AddComponent<engine::RectTransform>();
    self->AddComponent<engine::Canvas>();
  }
  if (!popupShield) {
    GameObject* go = GameObject::Create("PopupShield", transform());
    go->SetActive(false);  // hidden until shown; wakes on its first Show
    auto* image = go->AddComponent<engine::Image>();
    go->AddComponent<engine::RectTransform>()->Stretch();
    auto* shield = go->AddComponent<SceneShield>();
    shield->image = image;
    popupShield = shield;
  }
  if (!loadingShield) {
    GameObject* go = GameObject::Create("LoadingShield", transform());
    // The object has to be inactive before LoadingShield is added: its Awake builds the spin from
    // icon, which is assigned further down.
    go->SetActive(false);
    auto* image = go->AddComponent<engine::Image>();
    // LoadingShield leaves the image's colour alone, so the fully transparent black it starts from
    // is set here.
    image->color = {0, 0, 0, 0};
    go->AddComponent<engine::RectTransform>()->Stretch();
    GameObject* iconGo = GameObject::Create("Icon", go->transform());
    iconGo->SetActive(false);
    auto* icon = iconGo->AddComponent<engine::Image>();
    icon->sprite = "loading";
    // Zero alpha lets the first Show fade the icon in from invisible.
    icon->color = {1, 1, 1, 0};
    iconGo->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {160, 160});
    auto* shield = go->AddComponent<LoadingShield>();
    shield->image = image;
    shield->icon = icon;
    loadingShield = shield;
    go->transform()->SetAsLastSibling();  // above the popups
  }
}

// The popup shield sits directly above the scenes node, so it dims every scene and no popup.
void SceneManager::KeepShieldAboveScenes() {
  SceneShield* shield = popupShield.Get();
  engine::Transform* scenes = _sceneNode.Get();
  // Sibling indices can be compared only under one parent, so a shield wired elsewhere in the
  // hierarchy stays where it is.
  if (!shield || !scenes || shield->transform()->Parent() != scenes->Parent()) return;
  engine::Transform* t = shield->transform();
  const int s = scenes->GetSiblingIndex();
  // Moving the shield first takes it out of the list. From index 0 with scenes at 2, scenes drops
  // to 1, so index 2 is just above it. From index 4 with scenes at 1, nothing below shifts and the
  // right index is 1 + 1 = 2.
  t->SetSiblingIndex(t->GetSiblingIndex() < s ? s : s + 1);
}

// ---------------------------------------------------------------------------------------------
// The queue.

void SceneManager::Update() {
  // Screens can be destroyed without the manager's doing; dropping them first means the back key
  // goes to a live screen.
  ForgetDestroyed();
  // The back key is handled even while an action is running. It comes before the queue step, so a
  // request made by the handler can start in this same frame if nothing else is waiting.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    if (!_visiblePopups.empty()) _visiblePopups.back()->OnBackButtonPressed();
    else if (!_visibleScenes.empty()) _visibleScenes.back()->OnBackButtonPressed();
  }
  if (_action || _actions.empty()) return;
  // The action has to be in _action before Carry runs, because a load or animation that finishes
  // immediately looks it up there and clears it.
  _action = std::move(_actions.front());
  _actions.pop_front();
  Carry(*_action);
}

void SceneManager::Carry(const Action& action) {
  // Read everything first: finishing the action below frees it.
  const ActionType type = action.Type;
  const SceneID id = SceneIdOf(action);
  switch (type) {
    case ActionType::OpenScene:
    case ActionType::OpenPopup:
      engine::Log::Info(std::string("SceneManager: ") + ToString(type) + " " + ToString(id));
      break;
    case ActionType::CloseScene:
      engine::Log::Info(std::string("SceneManager: CloseScene ") + (id == SceneID::END ? "(topmost)" : ToString(id)));
      break;
    default:
      engine::Log::Info(std::string("SceneManager: ") + ToString(type));
      break;
  }

  switch (type) {
    case ActionType::OpenScene:
      LoadScene(id);
      return;
    case ActionType::CloseScene: {
      if (id == SceneID::END) {
        if (_visibleScenes.empty()) return FinishAction();
        Kelvana::Scene* top = _visibleScenes.back().Get();
        // The scene leaves the stack before it animates: a default AnimateOut reports within the
        // call, and that report destroys the screen.
        _visibleScenes.pop_back();
        top->AnimateOut();
        return;
      }
      SceneBase* loaded = GetLoadedScene(id);
      // If nothing is loaded under this identifier, or what is loaded is a popup, the action ends
      // without any change.
      Kelvana::Scene* scene = loaded ? loaded->gameObject()->GetComponent<Kelvana::Scene>() : nullptr;
      if (!scene) return FinishAction();
      std::erase_if(_visibleScenes, [scene](const engine::Ref<Kelvana::Scene>& s) { return s.Get() == scene; });
      scene->AnimateOut();
      return;
    }
    case ActionType::CloseScenes: {
      // Closing all scenes plays no out animations. The clear is there because a moved-from vector
      // is not guaranteed to be empty.
      auto scenes = std::move(_visibleScenes);
      _visibleScenes.clear();
      for (auto& s : scenes) ConsumeScene(s.Get());
      return FinishAction();
    }
    case ActionType::OpenPopup: {
      SceneBase* shown = GetLoadedScene(id);
      if (shown && shown->gameObject()->ActiveSelf()) return FinishAction();
      // The first popup brings up the shield and loads right away. With another popup on top, that
      // one animates out first, and its report in OnSceneAnimatedOutImpl starts the load.
      if (_visiblePopups.empty()) {
        if (SceneShield* shield = popupShield.Get()) shield->Show(0.8f);
        LoadScene(id);
      } else {
        _visiblePopups.back()->AnimateOut();
      }
      return;
    }
    case ActionType::ClosePopup:
    case ActionType::ClosePopups: {
      // ClosePopups shares this path, so just the top popup plays its out animation; the ones
      // under it are already hidden and are removed when the top one reports.
      if (_visiblePopups.empty()) return FinishAction();
      Popup* top = _visiblePopups.back().Get();
      _visiblePopups.pop_back();
      // The shield fades while the last popup animates out.
      if (_visiblePopups.empty())
        if (SceneShield* shield = popupShield.Get()) shield->Hide();
      top->AnimateOut();
      return;
    }
  }
  BadActionType("Update", type);
}

// Reuses a cached screen that is hidden, ends the action if the screen is already active, and
// otherwise starts an asynchronous load. A reused screen enters through the same OnSceneLoaded
// step as a new one, so parenting, listing and the in animation happen in one place.
void SceneManager::LoadScene(SceneID id) {
  const std::string& name = SceneNames::GetSceneName(id);
  auto it = _scenes.find(name);
  if (it != _scenes.end() && it->second) {
    SceneBase* cached = it->second.Get();
    if (cached->gameObject()->ActiveSelf()) return FinishAction();
    cached->gameObject()->SetActive(true);
    OnSceneLoaded(cached);
    return;
  }
  // The loaded notification carries the action on. An asset that does not exist never notifies:
  // the engine has logged its name, and the queue must not wait for it.
  if (!engine::World::Current().LoadSceneAsync(name)) LoadFailed();
}

// Ends an opening that cannot complete. For a popup it first undoes what Carry did: it hides the
// shield if no popup is left, or brings back the one that was animated out. It also serves when a
// loaded asset holds no screen or holds a scene where a popup was asked for.
void SceneManager::LoadFailed() {
  ForgetDestroyed();
  if (_action && _action->Type == ActionType::OpenPopup) {
    if (_visiblePopups.empty()) {
      if (SceneShield* shield = popupShield.Get()) shield->Hide();
    } else {
      // The popup that made way comes back; its in-animation finishes the action.
      Popup* top = _visiblePopups.back().Get();
      top->gameObject()->SetActive(true);
      top->AnimateIn();
      return;
    }
  }
  FinishAction();
}

// Continues the current opening with its screen, whether new or from the cache. Without a running
// action the screen is neither moved nor listed.
void SceneManager::OnSceneLoaded(SceneBase* scene) {
  if (!_action) return;
  const ActionType type = _action->Type;
  const SceneID id = SceneIdOf(*_action);
  switch (type) {
    case ActionType::OpenScene: {
      auto* s = dynamic_cast<Kelvana::Scene*>(scene);
      if (!s) {
        engine::Log::Error("SceneManager: '" + scene->gameObject()->Name() + "' is a popup, not a scene; it can't be opened with OpenScene");
        return FinishAction();
      }
      s->transform()->SetParent(_sceneNode.Get(), false);
      s->SetID(id);
      // Parent, identifier and stack entry are all set before AnimateIn, which may report at once
      // and free the action; id was copied out above for the same reason.
      _visibleScenes.emplace_back(s);
      s->AnimateIn();
      return;
    }
    case ActionType::OpenPopup: {
      auto* p = dynamic_cast<Popup*>(scene);
      if (!p) {
        engine::Log::Error("SceneManager: '" + scene->gameObject()->Name() + "' is a scene, not a popup; it can't be opened with OpenPopup");
        return LoadFailed();
      }
      p->transform()->SetParent(_popupNode.Get(), false);
      p->SetID(id);
      _visiblePopups.emplace_back(p);
      p->AnimateIn();
      return;
    }
    // Closing actions wait for no load, so a screen that arrives during one is not shown.
    case ActionType::CloseScene:
    case ActionType::CloseScenes:
    case ActionType::ClosePopup:
    case ActionType::ClosePopups:
      return;
  }
  BadActionType("OnSceneLoaded", type);
}

// Adopts the screen of a newly loaded asset: it names the object after the asset, caches it,
// passes it to the running action and then unloads the asset.
void SceneManager::OnSceneLoaded(engine::Scene& asset) {
  SceneBase* screen = GetScene(asset);
  if (!screen) {
    // The asset stays loaded, but if it is the one the current opening waits for, that wait
    // would never end.
    if (_action && (_action->Type == ActionType::OpenScene || _action->Type == ActionType::OpenPopup) &&
        asset.Name() == SceneNames::GetSceneName(SceneIdOf(*_action))) {
      engine::Log::Error("SceneManager: scene asset '" + asset.Name() + "' holds no screen");
      LoadFailed();
    }
    return;
  }
  const std::string name = asset.Name();
  screen->gameObject()->SetName(name);
  auto it = _scenes.find(name);
  // Only a live screen counts as a duplicate. An entry whose screen has been destroyed is
  // overwritten below.
  if (it != _scenes.end() && it->second)
    throw std::invalid_argument("SceneManager: a screen named '" + name + "' is already adopted");
  _scenes[name] = screen;
  // The handle is taken before the screen's own code runs in AnimateIn, so afterwards it can tell
  // whether the asset still exists without touching a stale pointer.
  const engine::ObjectHandle assetHandle = asset.Handle();
  OnSceneLoaded(screen);
  // An opening has moved the screen under the manager, so it outlives its asset.
  if (engine::ObjectTable::Resolve(assetHandle)) engine::World::Current().UnloadSceneAsync(&asset);
}

// What an out report means depends on the running action: a close destroys the screen, while
// opening a popup hides the old one and goes on to load the new one. A null screen is accepted, so
// the action moves on even if the screen vanished during its animation.
void SceneManager::OnSceneAnimatedOutImpl(SceneBase* scene) {
  if (!_action) return;
  ForgetDestroyed();  // animations report from the tween step, after screens may have gone
  const ActionType type = _action->Type;
  const SceneID id = SceneIdOf(*_action);
  switch (type) {
    // These two actions start no out animation, so a report that arrives during them is not theirs
    // and must not end them.
    case ActionType::OpenScene:
    case ActionType::CloseScenes:
      return;
    case ActionType::CloseScene:
      ConsumeScene(scene);
      return FinishAction();
    case ActionType::OpenPopup:
      // The popup that was on top stays cached and listed, only hidden.
      if (scene) scene->gameObject()->SetActive(false);
      LoadScene(id);
      return;
    case ActionType::ClosePopup:
      ConsumeScene(scene);
      // The popup underneath was hidden when the closed one opened. It is shown again, and its in
      // report is what ends this action.
      if (!_visiblePopups.empty()) {
        Popup* top = _visiblePopups.back().Get();
        top->gameObject()->SetActive(true);
        top->AnimateIn();
        return;
      }
      return FinishAction();
    case ActionType::ClosePopups: {
      ConsumeScene(scene);
      // Carry has already taken the top popup off the stack, so this list holds the hidden ones
      // below it, which go without animation.
      auto popups = std::move(_visiblePopups);
      _visiblePopups.clear();
      for (auto& p : popups) ConsumeScene(p.Get());
      if (SceneShield* shield = popupShield.Get()) shield->Hide();
      return FinishAction();
    }
  }
  BadActionType("OnSceneAnimatedOut", type);
}

void SceneManager::ConsumeScene(engine::Component* component) {
  if (!component) return;
  GameObject* go = component->gameObject();
  // The cache key is the object's name, set to the asset name on adoption, so a screen must not be
  // renamed while it is cached. Erasing the entry here keeps a following open from finding a
  // screen that is being destroyed.
  _scenes.erase(go->Name());
  GameObject::Destroy(go);
}

// Clearing _action is what allows an Update to take the next request, and it frees the action, so
// references to it end here.
void SceneManager::FinishAction() { _action.reset(); }

void SceneManager::ForgetDestroyed() {
  std::erase_if(_visibleScenes, [](const auto& s) { return !s; });
  std::erase_if(_visiblePopups, [](const auto& p) { return !p; });
  std::erase_if(_scenes, [](const auto& entry) { return !entry.second; });
}

// ---------------------------------------------------------------------------------------------
// Look-ups.

SceneBase* SceneManager::GetLoadedScene(SceneID id) const {
  auto it = _scenes.find(SceneNames::GetSceneName(id));
  // The result can be a cached popup that is hidden under another, so callers that care must check
  // ActiveSelf.
  return it == _scenes.end() ? nullptr : it->second.Get();
}

// The position in the name table is the identifier. Unlike GetSceneName, this resolves the boot
// scene: "GameManager" gives 0.
SceneID SceneManager::GetSceneID(const std::string& name) {
  for (size_t i = 0; i < SceneNames::ScenesNameArray.size(); ++i)
    if (SceneNames::ScenesNameArray[i] == name) return static_cast<SceneID>(i);
  return SceneID::END;
}

// The first match in root order wins, with a root's own component tried before its children, so a
// second screen in the same asset would be ignored.
SceneBase* SceneManager::GetScene(const engine::Scene& asset) {
  for (GameObject* root : asset.GetRootGameObjects()) {
    if (auto* s = root->GetComponent<SceneBase>()) return s;
    if (auto* s = root->GetComponentInChildren<SceneBase>()) return s;
  }
  return nullptr;
}

// Lists scenes from bottom to top, skipping those destroyed since the last clean-up.
std::vector<Kelvana::Scene*> SceneManager::VisibleScenes() const {
  std::vector<Kelvana::Scene*> out;
  for (const auto& s : _visibleScenes)
    if (s) out.push_back(s.Get());
  return out;
}

// Popups covered by the top one are included although they are inactive, because they stay on the
// stack until closed.
std::vector<Popup*> SceneManager::VisiblePopups() const {
  std::vector<Popup*> out;
  for (const auto& p : _visiblePopups)
    if (p) out.push_back(p.Get());
  return out;
}

}  // namespace Kelvana
