#pragma once
// The World owns every object and scene of a run, and the run's state (its RunState: the object
// table and the slots of everything reached through static calls). It provides the steps of the
// frame (lifecycle passes, destruction, scene operations); the runtime (engine/runtime) calls
// them in order with the other subsystems. A World is current on the thread that made it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

struct WorldOptions {
  uint32_t seed = 1;
};

class World {
 public:
  /// Becomes the run current on this thread, taking over what the thread set up for its next
  /// run (see RunState); the run current before is current again once this World is gone.
  explicit World(WorldOptions options = {});
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The World current on this thread.
  static World& Current();
  static bool HasCurrent();

  TimeState& GetTime() { return time_; }
  RunState& Run() { return *run_; }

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
  /// Sends OnApplicationQuit to every behaviour, runs the quit hooks, then destroys everything.
  /// Idempotent.
  virtual void Shutdown();
  /// Sends OnApplicationPause(paused) to every behaviour: the host's application was sent to the
  /// background (a hidden browser tab) or came back.
  void SendApplicationPause(bool paused);
  /// Runs `fn` at shutdown, after the quit messages (settings and save files are written here).
  void AddQuitHook(std::function<void()> fn) { quitHooks_.push_back(std::move(fn)); }
  /// Runs `fn` at the end of every frame, after destruction (for writers that batch a frame).
  void AddEndOfFrameHook(std::function<void()> fn) { endOfFrameHooks_.push_back(std::move(fn)); }

  /// Runs a hook, logging an exception with the object's name instead of letting it escape.
  template <class Fn>
  static void Guard(const Object* who, const char* hook, Fn&& fn);

 protected:
  // The steps of one frame, in the order the runtime calls them.
  /// Advances the clocks by one frame of `realDeltaSeconds`.
  void AdvanceTime(double realDeltaSeconds);
  /// Starts the next fixed step if the accumulator allows one (at most 16 per frame).
  bool BeginFixedStep();
  void EndFixedStep();
  void RunFixedUpdates() { RunUpdates(kFixedUpdateHook); }
  void RunStarts();
  void RunFrameUpdates() { RunUpdates(kUpdateHook); }
  void RunLateUpdates() { RunUpdates(kLateUpdateHook); }
  void RunDelayedDestroys();
  void FlushDestroyed();
  void FinishSceneOperations();
  void RunEndOfFrameHooks();
  bool IsShutDown() const { return shutDown_; }
  /// Shutdown's halves: the quit messages and hooks, then the teardown of every object.
  void SendQuit();
  void TearDown();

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
  void RegisterBehaviour(Behaviour* b);
  /// Drops a behaviour that is about to be deleted from every list the frame walks.
  void ForgetBehaviour(Behaviour* b);
  void ComponentActivated(Component* c);   // its object became active in hierarchy
  void ComponentDeactivated(Component* c);
  enum HookList { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kHookLists };
  void RunUpdates(HookList list);
  void SetRootScene(GameObject* go, Scene* scene);
  Scene* NewScene(const std::string& name);
  void DestroyScene(Scene* scene);

  // First member: made current before anything else of the run, and gone after it.
  std::unique_ptr<RunState> run_;
  TimeState time_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // awoken behaviours, in order; compacted each frame
  // Per hook, the awoken behaviours that are enabled on an active object, in registration order:
  // a pass walks only those that can run. One whose class turned out not to override the hook
  // has left for good (the base hook marks it), so a frame calls only real work.
  std::vector<Behaviour*> hookLists_[kHookLists];
  // Moves whenever a hook list gains or loses an entry: a pass that sees it move finds its place
  // again by registration order, so it calls exactly what a walk over every registered
  // behaviour would call.
  uint64_t listChanges_[kHookLists] = {};
  // Per hook, the registered behaviours that may still join its list (not found lacking the hook,
  // not destroyed): the list's storage grows with this count, never while behaviours switch.
  size_t listMembers_[kHookLists] = {};
  uint64_t nextBehaviourOrder_ = 0;
  /// Puts a registered behaviour into, or takes it out of, the hook lists, as its enabled flag and
  /// its object's activity now say. Called after every change of either.
  void SyncListed(Behaviour* b);
  void ListIn(HookList which, Behaviour* b);
  void UnlistFrom(HookList which, Behaviour* b);
  /// Takes a behaviour out of a hook list for good (it lacks the hook, or it is being destroyed).
  void LeaveList(HookList which, Behaviour* b);
  bool behaviourForgotten_ = false;  // behaviours_ holds null entries to drop at the end of the frame
  uint64_t startsWaitingAt_ = 0;  // ObjectTable::Changes() when RunStarts left only waiting ones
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
  bool quitSent_ = false;
  bool shutDown_ = false;
  double smoothAccumulator_ = -1;
  double fixedAccumulator_ = 0;
  static constexpr int kMaxFixedSteps = 16;
  int fixedStepsThisFrame_ = 0;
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
