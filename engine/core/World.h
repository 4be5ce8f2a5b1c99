#pragma once
// The World owns every object and scene of a run and runs the frame (World::Frame). One World is
// current at a time; hosts and tests create one and drop it at the end.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Input;
class EventSystem;
class TweenManager;

struct WorldOptions {
  uint32_t seed = 1;
};

/// Per-frame steps installed by optional systems (physics, cameras, rendering, audio), so the
/// frame reads top to bottom without the core knowing those systems.
struct FrameHooks {
  std::function<void()> uiLayout;     // before input routing and before rendering
  std::function<void()> physicsStep;  // after each FixedUpdate pass
  std::function<void()> followers;    // after Update: track followers, then nav agents
  std::function<void()> agents;
  std::function<void()> animation;    // after tweens: animation controllers and their events
  std::function<void()> cameraBrain;  // after LateUpdate
  std::function<void()> render;       // window host only
  std::function<void()> audio;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  /// Runs one frame that took `realDeltaSeconds` of real time.
  void Frame(double realDeltaSeconds);

  TimeState& GetTime() { return time_; }
  Input& GetInput() { return *input_; }
  EventSystem& GetEventSystem() { return *eventSystem_; }
  TweenManager& Tweens() { return *tweens_; }
  FrameHooks& Hooks() { return hooks_; }

  // Scenes.
  /// Builds a scene asset at once, replacing every loaded scene but the persistent one (start-up).
  Scene* LoadSceneImmediate(const std::string& name);
  /// Starts an additive load; it completes at the end of the next frame. Returns nullptr and logs
  /// an error naming the asset when no asset has that name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Destroys the scene's remaining roots at the end of the next frame and forgets the scene.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  /// Loaded scenes, not counting the persistent one, in load order.
  int SceneCount() const;
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(const std::string& name) const;
  Scene* ActiveScene() const { return activeScene_; }
  Scene* PersistentScene() const { return persistent_.get(); }
  using SceneLoadedListener = std::function<void(Scene&)>;
  int AddSceneLoadedListener(SceneLoadedListener listener);
  void RemoveSceneLoadedListener(int id);

  // Objects.
  /// Every live object, in creation order at first (destruction may reorder).
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : objects_) {
      if (go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
      if (auto* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
      if (go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
      for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
  }

  /// Asks the host to stop after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  /// Sends OnApplicationQuit to every behaviour, then destroys everything. Idempotent.
  void Shutdown();
  /// Runs `fn` at shutdown, after the quit messages (settings and save files are written here).
  void AddQuitHook(std::function<void()> fn) { quitHooks_.push_back(std::move(fn)); }
  /// Runs `fn` at the end of every frame, after destruction (for writers that batch a frame).
  void AddEndOfFrameHook(std::function<void()> fn) { endOfFrameHooks_.push_back(std::move(fn)); }

  /// Runs a hook, logging an exception with the object's name instead of letting it escape.
  template <class Fn>
  static void Guard(const Object* who, const char* hook, Fn&& fn);

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  GameObject* CreateObject(const std::string& name, Transform* parent);
  void Adopt(GameObject* go);
  void MarkForDestroy(Object* object);
  void DestroyNow(Object* object);
  void DestroyObjectTree(GameObject* go);
  void DestroyComponent(Component* component);
  void FlushDestroyed();
  void RunDelayedDestroys();
  void RegisterBehaviour(Behaviour* b);
  /// Drops a behaviour that is about to be deleted from every list the frame walks.
  void ForgetBehaviour(Behaviour* b);
  void ComponentActivated(Component* c);   // its object became active in hierarchy
  void ComponentDeactivated(Component* c);
  void RunStarts();
  void RunUpdates(void (Behaviour::*hook)(), const char* name);
  void FinishSceneOperations();
  void SetRootScene(GameObject* go, Scene* scene);
  Scene* NewScene(const std::string& name);
  void DestroyScene(Scene* scene);

  static World* current_;
  TimeState time_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<EventSystem> eventSystem_;
  std::unique_ptr<TweenManager> tweens_;
  FrameHooks hooks_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // awoken behaviours, in order; compacted each frame
  std::vector<Behaviour*> pendingStart_;
  std::vector<Behaviour*> starting_;  // RunStarts' pass; a Start may delete one of them at once
  // Handles, not pointers: a marked object may go before the flush reaches it (with its parent,
  // an unload or DestroyImmediate), and its entry must then read as gone.
  std::vector<ObjectHandle> destroyQueue_;
  std::vector<ObjectHandle> destroyBatch_;  // the batch being flushed; kept to reuse its storage
  struct DelayedDestroy {
    ObjectHandle handle;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* activeScene_ = nullptr;
  Scene* buildingScene_ = nullptr;
  int nextSceneHandle_ = 1;
  struct PendingSceneOp {
    bool load;
    std::string name;
    int sceneHandle;
    long readyFrame;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<PendingSceneOp> sceneOps_;
  std::vector<std::pair<int, SceneLoadedListener>> sceneLoadedListeners_;
  int nextListenerId_ = 1;

  std::vector<std::function<void()>> quitHooks_;
  std::vector<std::function<void()>> endOfFrameHooks_;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  double smoothAccumulator_ = -1;
  double fixedAccumulator_ = 0;
};

void LogHookException(const Object* who, const char* hook, const char* what);

template <class Fn>
void World::Guard(const Object* who, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogHookException(who, hook, e.what());
  } catch (...) {
    LogHookException(who, hook, "unknown exception");
  }
}

}  // namespace engine
