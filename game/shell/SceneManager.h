#pragma once
// Opens and closes every screen. Requests are queued and carried out one at a time: an action
// may wait for an additive scene load and for a screen's in or out animation, and the next one
// starts only when it has finished (on the next frame at the earliest). A loaded screen object is
// taken out of its scene asset into the manager's own "scenes" or "popups" node, the asset is
// unloaded, and the object stays cached by its asset name until it is destroyed.
//
// The manager's object holds, in draw order: the "scenes" node, the popup shield, the "popups"
// node. The loading shield draws above all of them (the boot scene puts it on its own canvas).
// Wire popupShield and loadingShield before the component wakes (build the object inactive); a
// manager that wakes without them, as one made on first use does, builds plain default shields.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/shell/SceneBase.h"
#include "game/shell/SceneID.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

class SceneShield;
class LoadingShield;

class SceneManager : public Singleton<SceneManager> {
 public:
  enum class ActionType : int32_t {
    OpenScene = 0,
    CloseScene = 1,
    CloseScenes = 2,
    OpenPopup = 3,
    ClosePopup = 4,
    ClosePopups = 5,
  };

  /// A queued request; owned by the queue, then by the manager while it is current.
  struct Action {
    explicit Action(ActionType type) : Type(type) {}
    virtual ~Action() = default;
    ActionType Type;
  };
  struct SceneAction : Action {
    SceneAction(ActionType type, SceneID sceneId) : Action(type), SceneId(sceneId) {}
    SceneID SceneId;
  };
  struct PopupOpenAction : Action {
    explicit PopupOpenAction(SceneID sceneId) : Action(ActionType::OpenPopup), SceneId(sceneId) {}
    SceneID SceneId;
  };

  using Callback = std::function<void()>;

  /// Dims everything under the popups.
  engine::Ref<SceneShield> popupShield;
  /// Covers the whole screen while a scene reloads or an ad opens.
  engine::Ref<LoadingShield> loadingShield;

  // Requests. Each only queues; the effect follows from the next Update on, in call order.
  static void OpenScene(SceneID sceneId);
  /// Closes the topmost scene.
  static void CloseScene();
  static void CloseScene(SceneID sceneId);
  static void CloseScenes();
  static void OpenPopup(SceneID sceneId);
  /// Closes the topmost popup.
  static void ClosePopup();
  static void ClosePopups();
  /// Closes the scene and opens a fresh copy from its scene asset.
  static void ReloadScene(SceneID sceneId);

  // The loading shield, at once (outside the queue).
  static void ShowLoading(bool loadingAnimationEnabled = true, float opacity = 0.7f, Callback onComplete = nullptr);
  /// An opaque shield without the spinning icon.
  static void ShowLoading(Callback onComplete);
  static void HideLoading();

  // Hand-offs from screens and their animations.
  /// The screen has finished appearing: the current action is finished.
  static void OnSceneAnimatedIn(SceneBase* scene);
  /// The screen has finished disappearing: the current action goes on.
  static void OnSceneAnimatedOut(SceneBase* scene);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Read access for the rest of the framework and for tests.
  bool IsBusy() const { return _action != nullptr; }
  const Action* CurrentAction() const { return _action.get(); }
  size_t QueuedCount() const { return _actions.size(); }
  std::vector<Kelvana::Scene*> VisibleScenes() const;
  std::vector<Popup*> VisiblePopups() const;
  /// The adopted screen of `id`, or null.
  SceneBase* GetLoadedScene(SceneID id) const;
  engine::Transform* SceneNode() const { return _sceneNode.Get(); }
  engine::Transform* PopupNode() const { return _popupNode.Get(); }

  /// The identifier whose asset name is `name`, or END.
  static SceneID GetSceneID(const std::string& name);
  /// The first screen among the asset's root objects (on a root, or else below it), or null.
  static SceneBase* GetScene(const engine::Scene& asset);

 private:
  static void Enqueue(std::unique_ptr<Action> action);
  void Carry(const Action& action);
  void LoadScene(SceneID id);
  void LoadFailed();
  void OnSceneLoaded(SceneBase* scene);
  void OnSceneLoaded(engine::Scene& asset);
  void OnSceneAnimatedOutImpl(SceneBase* scene);
  void ConsumeScene(engine::Component* component);
  void FinishAction();
  void BuildDefaultShields();
  void KeepShieldAboveScenes();
  void ForgetDestroyed();

  engine::Ref<engine::Transform> _sceneNode;
  engine::Ref<engine::Transform> _popupNode;
  std::unique_ptr<Action> _action;
  std::vector<engine::Ref<Kelvana::Scene>> _visibleScenes;
  std::vector<engine::Ref<Popup>> _visiblePopups;
  std::deque<std::unique_ptr<Action>> _actions;
  std::map<std::string, engine::Ref<SceneBase>> _scenes;
  int _loadedListener = 0;
};

/// Readable name of an identifier ("Gameplay", "END").
const char* ToString(SceneID id);
const char* ToString(SceneManager::ActionType type);

}  // namespace Kelvana
