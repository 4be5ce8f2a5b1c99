/*
 * Carries a run from taking over the thread's state to tearing every object down, with a frame's
 * passes between. Activation registers a behaviour once, under a rising order number, and files it
 * in one sorted list per hook; RunStarts and RunUpdates call it, coping with hooks that add,
 * switch or delete behaviours mid-pass. Destruction has two steps: MarkForDestroy flags an object
 * and queues its handle, and FlushDestroyed frees whatever that handle still finds. Asynchronous
 * scene operations are queued likewise until FinishSceneOperations. Component hooks run through
 * Guard, so a throwing one is logged and the pass goes on.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

void LogHookException(const Object* who, const char* hook, const char* what) {
  std::string name = "?";
  if (auto* go = dynamic_cast<const GameObject*>(who)) name = go->Name();
  else if (auto* c = dynamic_cast<const Component*>(who)) name = c->gameObject() ? c->Name() : "?";
  Log::Error("Exception in " + std::string(hook) + " of '" + name + "': " + what);
}

// The run is taken first because everything made below belongs to it. The persistent scene takes
// id 1 and "Main" id 2, but the persistent one stays out of scenes_, so counting, lookup by name
// and replacement pass it by.
World::World(WorldOptions options) : run_(RunState::TakeForNewWorld()) {
  run_->world_ = this;
  Random::Seed(options.seed);
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->id_ = nextSceneHandle_++;
  persistent_->loaded_ = true;
  persistent_->persistent_ = true;
  activeScene_ = NewScene("Main");
  activeScene_->loaded_ = true;
}

World::~World() {
  // Teardown reaches this run's state even when another run was made current meanwhile.
  {
    RunState::Scope scope(*run_);
    // Inside a destructor the virtual call ends at World's own Shutdown, so a subclass with an
    // override has to run it before this point.
    Shutdown();
  }
  // The run's state goes last, while the World still reads as the run's (slot teardown may ask).
  run_.reset();
}

World& World::Current() {
  const RunState* run = RunState::TryCurrent();
  if (!run || !run->world_) throw std::logic_error("no World is current");
  return *run->world_;
}

bool World::HasCurrent() {
  const RunState* run = RunState::TryCurrent();
  return run && run->world_;
}

// ---------------------------------------------------------------------------------------------
// The frame, top to bottom.

void World::AdvanceTime(double realDeltaSeconds) {
  TimeState& t = time_;
  ++t.frameCount;
  const double real = std::max(0.0, realDeltaSeconds);
  t.unscaledDeltaTime = static_cast<float>(real);
  // The cap comes before the scale and touches scaled time only: with a maximum of 0.1 and a scale
  // of 2, a stall of 0.5 s gives deltaTime 0.2 while unscaledTime gains the full 0.5.
  t.deltaTime = std::min(static_cast<float>(real), t.maximumDeltaTime) * t.timeScale;
  // Moves a fifth of the way to the new delta each frame: from 0.010 towards 0.020 gives 0.012.
  // The accumulator starts at -1, which marks the first frame and takes its delta as it is.
  t.smoothDeltaTime = smoothAccumulator_ < 0 ? t.deltaTime
                                             : static_cast<float>(smoothAccumulator_ + (t.deltaTime - smoothAccumulator_) * 0.2);
  smoothAccumulator_ = t.smoothDeltaTime;
  t.time += t.deltaTime;
  t.unscaledTime += real;
  t.realtimeSinceStartup += real;
  fixedAccumulator_ += t.deltaTime;
  fixedStepsThisFrame_ = 0;
}

bool World::BeginFixedStep() {
  TimeState& t = time_;
  if (fixedStepsThisFrame_ == kMaxFixedSteps) return false;
  // What is left below one step carries over to the next frame: 0.05 with a step of 0.02 gives two
  // steps and leaves 0.01.
  if (fixedAccumulator_ < t.fixedDeltaTime) return false;
  fixedAccumulator_ -= t.fixedDeltaTime;
  ++fixedStepsThisFrame_;
  t.inFixedStep = true;
  t.fixedTime += t.fixedDeltaTime;
  return true;
}

void World::EndFixedStep() {
  time_.inFixedStep = false;
  // At the cap the whole remainder goes: 0.5 with a step of 0.02 runs 16 steps, 0.32 in all, and
  // drops the other 0.18.
  if (fixedStepsThisFrame_ == kMaxFixedSteps) fixedAccumulator_ = 0;  // do not spiral after a stall
}

void World::RunEndOfFrameHooks() {
  for (size_t i = 0; i < endOfFrameHooks_.size(); ++i) endOfFrameHooks_[i]();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void World::RegisterBehaviour(Behaviour* b) {
  if (b->inUpdateList_) return;
  b->inUpdateList_ = true;
  // Numbers only rise and are never reused, which keeps the hook lists sorted and lets a pass tell
  // newcomers from those there before it.
  b->order_ = nextBehaviourOrder_++;
  behaviours_.push_back(b);
  // Room in each list for every behaviour that may join it: switching behaviours on and off
  // later never allocates.
  for (int which = 0; which < kHookLists; ++which) {
    std::vector<Behaviour*>& list = hookLists_[which];
    b->countedIn_ |= static_cast<uint8_t>(1u << which);
    // Grows on members, not on entries: with room for 4, the fifth member reserves 8 even if only
    // two are listed now.
    if (++listMembers_[which] > list.capacity()) list.reserve(list.capacity() ? 2 * list.capacity() : 1);
  }
  pendingStart_.push_back(b);
  SyncListed(b);
}

namespace {
// Where the entry of that registration order stands (or would stand) in a hook list.
std::vector<Behaviour*>::iterator PlaceOf(std::vector<Behaviour*>& list, uint64_t order) {
  // Gives the first entry whose order is not lower, so callers must still check that it is theirs:
  // in 3, 7, 9 a search for 7 finds the 7, one for 8 finds the 9.
  return std::lower_bound(list.begin(), list.end(), order,
                          [](const Behaviour* e, uint64_t o) { return e->Order() < o; });
}
}  // namespace

void World::SyncListed(Behaviour* b) {
  if (!b->inUpdateList_) return;
  const bool want = b->enabled_ && b->gameObject_->ActiveInHierarchy();
  if (want == b->listed_) return;
  b->listed_ = want;
  for (int which = 0; which < kHookLists; ++which) {
    if (want) ListIn(static_cast<HookList>(which), b);
    else UnlistFrom(static_cast<HookList>(which), b);
  }
}

void World::ListIn(HookList which, Behaviour* b) {
  static constexpr uint8_t kLacks[kHookLists] = {Behaviour::kLacksFixedUpdate, Behaviour::kLacksUpdate,
                                                 Behaviour::kLacksLateUpdate};
  if (b->lacksHooks_ & kLacks[which]) return;
  std::vector<Behaviour*>& list = hookLists_[which];
  const auto at = PlaceOf(list, b->order_);
  if (at != list.end() && *at == b) return;
  list.insert(at, b);
  ++listChanges_[which];
}

void World::UnlistFrom(HookList which, Behaviour* b) {
  std::vector<Behaviour*>& list = hookLists_[which];
  const auto at = PlaceOf(list, b->order_);
  if (at == list.end() || *at != b) return;
  list.erase(at);
  ++listChanges_[which];
}

void World::LeaveList(HookList which, Behaviour* b) {
  UnlistFrom(which, b);
  const auto bit = static_cast<uint8_t>(1u << which);
  // Only the first departure lowers the count, since ForgetBehaviour calls this for every list,
  // including ones already left.
  if (b->countedIn_ & bit) {
    b->countedIn_ = static_cast<uint8_t>(b->countedIn_ & ~bit);
    --listMembers_[which];
  }
}

void World::ComponentActivated(Component* c) {
  if (c->IsDestroying()) return;
  GameObject* go = c->gameObject();
  if (!c->awoken_) {
    // Set before the hook, so a nested activation from Awake can't run Awake twice. Registering
    // ahead of the hook also gives this behaviour a lower order than any that its Awake activates.
    c->awoken_ = true;
    if (auto* b = AsBehaviour(c)) RegisterBehaviour(b);
    Guard(go, "Awake", [c] { c->Awake(); });
  }
  auto* b = AsBehaviour(c);
  if (b) SyncListed(b);
  // Tested anew because Awake may have disabled the component, deactivated its object or marked it
  // for destruction; enableCalled_ stops a second OnEnable if Awake already caused one.
  if (b && b->enabled_ && !b->enableCalled_ && go->ActiveInHierarchy() && !b->IsDestroying()) {
    b->enableCalled_ = true;
    Guard(go, "OnEnable", [b] { b->OnEnable(); });
  }
}

void World::ComponentDeactivated(Component* c) {
  auto* b = AsBehaviour(c);
  if (b) SyncListed(b);
  // OnDisable is sent only to match an earlier OnEnable, and the flag drops first so a nested call
  // can't repeat it.
  if (b && b->enableCalled_) {
    b->enableCalled_ = false;
    Guard(c->gameObject(), "OnDisable", [b] { b->OnDisable(); });
  }
}

void World::RunStarts() {
  // The last pass left only behaviours that wait (disabled, or on an inactive object). While
  // nothing has been made, activated, enabled or destroyed since, they all still wait.
  const uint64_t changes = ObjectTable::Changes();
  if (pendingStart_.empty() || changes == startsWaitingAt_) return;
  starting_.swap(pendingStart_);
  for (size_t i = 0; i < starting_.size(); ++i) {
    Behaviour* b = starting_[i];
    if (!b || b->started_ || b->IsDestroying()) continue;  // null: deleted by an earlier Start
    if (!b->IsActiveAndEnabled()) {
      pendingStart_.push_back(b);  // starts once it is enabled and active
      continue;
    }
    // Set before the call, so a Start that throws is not tried again and updates follow all the
    // same.
    b->started_ = true;
    Guard(b->gameObject(), "Start", [b] { b->Start(); });
  }
  starting_.clear();
  // A change during the pass may have readied a behaviour already put back to wait, so the mark is
  // withheld and the next call looks again.
  startsWaitingAt_ = ObjectTable::Changes() == changes ? changes : 0;
}

void World::ForgetBehaviour(Behaviour* b) {
  behaviourForgotten_ = true;
  // SendQuit, SendApplicationPause and RunStarts walk behaviours_ or starting_ by index while
  // hooks run, so entries there turn null in place instead of shifting. pendingStart_ is not
  // walked while hooks run and can be erased from at once.
  std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
  for (int which = 0; which < kHookLists; ++which) LeaveList(static_cast<HookList>(which), b);
  b->listed_ = false;
  std::replace(starting_.begin(), starting_.end(), b, static_cast<Behaviour*>(nullptr));
  std::erase(pendingStart_, b);
}

void World::RunUpdates(HookList which) {
  static constexpr void (Behaviour::*kHooks[kHookLists])() = {&Behaviour::FixedUpdate, &Behaviour::Update,
                                                               &Behaviour::LateUpdate};
  static constexpr const char* kNames[kHookLists] = {"FixedUpdate", "Update", "LateUpdate"};
  static constexpr uint8_t kLacks[kHookLists] = {Behaviour::kLacksFixedUpdate, Behaviour::kLacksUpdate,
                                                 Behaviour::kLacksLateUpdate};
  const auto hook = kHooks[which];
  const uint8_t lacks = kLacks[which];
  std::vector<Behaviour*>& list = hookLists_[which];
  // Behaviours registered during this pass wait for their Start on the next frame.
  const uint64_t registeredBefore = nextBehaviourOrder_;
  for (size_t i = 0; i < list.size();) {
    Behaviour* b = list[i];
    // Copied now because the hook may delete b, and the place in the list is found again from this
    // number.
    const uint64_t order = b->order_;
    if (order >= registeredBefore) break;  // the list is in registration order
    if (!b->started_ || b->destroying_) {
      ++i;
      continue;
    }
    const uint64_t changes = listChanges_[which];
    Guard(b->gameObject_, kNames[which], [b, hook] { (b->*hook)(); });
    // With orders 2, 5, 8, if 5 removes itself, the search for 6 lands on index 1, now holding 8:
    // nothing is skipped or called twice.
    if (listChanges_[which] != changes) {
      // The hook enabled, disabled, made or destroyed behaviours (maybe its own): go on after its
      // place in registration order, without touching it (it may be gone).
      i = static_cast<size_t>(PlaceOf(list, order + 1) - list.begin());
      continue;
    }
    // Only the base ran: this behaviour has no such hook, and leaves the list for good.
    if (b->lacksHooks_ & lacks) {
      // The erase moves the next entry into slot i, so i must not advance.
      LeaveList(which, b);
      continue;
    }
    ++i;
  }
}

// ---------------------------------------------------------------------------------------------
// Objects.

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* go = owned.get();
  go->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    go->transform_->AttachTo(parent, -1);
    go->activeInHierarchy_ = parent->gameObject()->ActiveInHierarchy();
  } else {
    Scene* s = buildingScene_ ? buildingScene_ : activeScene_;
    go->scene_ = s;
    if (s) s->roots_.push_back(go);
  }
  return go;
}

void World::MarkForDestroy(Object* object) {
  if (object->destroying_) return;
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the transform component is not permitted; destroy the object instead.");
    return;
  }
  // Nothing is freed yet; the flag keeps the object to one queue entry however often it is marked.
  object->destroying_ = true;
  ObjectTable::NoteChange();
  destroyQueue_.push_back(object->Handle());
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) DestroyObjectTree(go);
  else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponent(c);
}

void World::DestroyComponent(Component* c) {
  if (dynamic_cast<Transform*>(c)) return;
  GameObject* go = c->gameObject();
  const ObjectHandle h = c->Handle();
  c->destroying_ = true;
  ObjectTable::NoteChange();
  ComponentDeactivated(c);
  if (c->awoken_) Guard(go, "OnDestroy", [c] { c->OnDestroy(); });
  // OnDestroy may itself have destroyed the component or its object; c and go would then dangle,
  // and the cleanup has been done.
  if (!ObjectTable::Resolve(h)) return;
  if (auto* b = AsBehaviour(c)) ForgetBehaviour(b);
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    list.erase(it);
    // Later components have moved down a slot, so anything that remembers their indexes must see a
    // new version.
    ++go->componentsVersion_;
  }
}

void World::DestroyObjectTree(GameObject* go) {
  const ObjectHandle h = go->Handle();
  go->destroying_ = true;
  ObjectTable::NoteChange();
  // The object's own hooks run before its children are torn down, so a parent's OnDestroy still
  // finds its children in place.
  const bool wasActive = go->activeInHierarchy_;
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    c->destroying_ = true;
    if (wasActive) ComponentDeactivated(c);
  }
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->awoken_ && c != go->transform_) Guard(go, "OnDestroy", [c] { c->OnDestroy(); });
  }
  if (!ObjectTable::Resolve(h)) return;
  while (!go->transform_->children_.empty()) {
    Transform* child = go->transform_->children_.back();
    DestroyObjectTree(child->gameObject());
  }
  // Unlink.
  for (auto& c : go->components_)
    if (auto* b = AsBehaviour(c.get()); b && b->inUpdateList_) ForgetBehaviour(b);
  if (go->transform_->parent_) go->transform_->DetachFromParent();
  else if (go->scene_) std::erase(go->scene_->roots_, go);
  const size_t idx = go->worldIndex_;
  if (idx < objects_.size() && objects_[idx].get() == go) {
    // The last object fills the gap: removing slot 1 of 5 moves slot 4 to 1 and updates its index,
    // so no other object shifts.
    std::swap(objects_[idx], objects_.back());
    objects_[idx]->worldIndex_ = idx;
    objects_.pop_back();  // deletes go
  }
}

void World::FlushDestroyed() {
  // OnDestroy hooks may mark more objects; they go in the next round of the same flush.
  while (!destroyQueue_.empty()) {
    destroyBatch_.swap(destroyQueue_);
    for (const ObjectHandle h : destroyBatch_)
      // An earlier entry (a parent) may have taken this one with it.
      if (Object* o = ObjectTable::Resolve(h)) DestroyNow(o);
    destroyBatch_.clear();
  }
  if (behaviourForgotten_) {
    std::erase(behaviours_, static_cast<Behaviour*>(nullptr));
    behaviourForgotten_ = false;
  }
}

void World::RunDelayedDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    // Compares with scaled time, so a time scale of 0 holds the destruction back too.
    if (delayedDestroys_[i].at <= time_.time) {
      if (Object* o = ObjectTable::Resolve(delayedDestroys_[i].handle)) MarkForDestroy(o);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes.

Scene* World::NewScene(const std::string& name) {
  auto s = std::make_unique<Scene>();
  s->name_ = name;
  s->id_ = nextSceneHandle_++;
  scenes_.push_back(std::move(s));
  return scenes_.back().get();
}

void World::DestroyScene(Scene* scene) {
  scene->unloading_ = true;
  while (!scene->roots_.empty()) DestroyObjectTree(scene->roots_.back());
  scene->loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& p) { return p.get() == scene; });
  const bool wasActive = scene == activeScene_;
  if (it != scenes_.end()) scenes_.erase(it);
  if (wasActive) {
    // Keeps activeScene_ from dangling: the earliest scene left takes over, or a new empty "Main"
    // when none is.
    if (scenes_.empty()) {
      activeScene_ = NewScene("Main");
      activeScene_->loaded_ = true;
    } else {
      activeScene_ = scenes_.front().get();
    }
  }
}

Scene* World::LoadSceneImmediate(const std::string& name) {
  const SceneBuilder* builder = SceneAssets::Find(name);
  if (!builder) {
    Log::Error("Scene asset '" + name + "' is not registered.");
    return nullptr;
  }
  Scene* s = NewScene(name);
  // The new scene takes over before the old ones go, so roots made by their OnDestroy hooks land
  // here and DestroyScene need not fall back to "Main".
  activeScene_ = s;
  std::vector<Scene*> old;
  for (const auto& p : scenes_)
    if (p.get() != s) old.push_back(p.get());
  for (Scene* o : old) DestroyScene(o);
  buildingScene_ = s;
  Guard(nullptr, "scene build", *builder);
  buildingScene_ = nullptr;
  s->loaded_ = true;
  const ObjectHandle sh = s->Handle();
  // A copy, so a listener may add or remove listeners during the loop; one removed meanwhile is
  // still called this time.
  auto listeners = sceneLoadedListeners_;
  for (auto& [id, fn] : listeners) {
    if (!ObjectTable::Resolve(sh)) return nullptr;  // a listener loaded another scene over it
    Guard(nullptr, "scene loaded notification", [&, &fn = fn] { fn(*s); });
  }
  return s;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
  if (!SceneAssets::Has(name)) {
    Log::Error("Scene asset '" + name + "' is not registered and can't be loaded.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Asked for in frame 10, it is ready in frame 11, at the first FinishSceneOperations from then
  // on.
  sceneOps_.push_back({true, name, 0, time_.frameCount + 1, op});
  return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene* scene) {
  if (!scene || scene->persistent_ || !scene->loaded_ || scene->unloading_) return nullptr;
  scene->unloading_ = true;
  auto op = std::make_shared<AsyncOperation>();
  // The id is kept, not the pointer, because the scene may be destroyed before the operation is
  // due.
  sceneOps_.push_back({false, scene->name_, scene->id_, time_.frameCount + 1, op});
  return op;
}

void World::FinishSceneOperations() {
  // Due operations move out first, since callbacks may queue new ones, and those must wait for
  // their own frame.
  std::vector<PendingSceneOp> ready;
  for (size_t i = 0; i < sceneOps_.size();) {
    if (sceneOps_[i].readyFrame <= time_.frameCount) {
      ready.push_back(std::move(sceneOps_[i]));
      sceneOps_.erase(sceneOps_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (PendingSceneOp& p : ready) {
    if (p.load) {
      const SceneBuilder* builder = SceneAssets::Find(p.name);
      Scene* s = NewScene(p.name);
      const ObjectHandle sh = s->Handle();
      buildingScene_ = s;
      if (builder) Guard(nullptr, "scene build", *builder);
      buildingScene_ = nullptr;
      s->loaded_ = true;
      p.op->isDone = true;
      auto listeners = sceneLoadedListeners_;
      for (auto& [id, fn] : listeners) {
        // Leaves only this loop when the scene is gone: the operation's callback and the remaining
        // operations still run.
        if (!ObjectTable::Resolve(sh)) break;
        Guard(nullptr, "scene loaded notification", [&, &fn = fn] { fn(*s); });
      }
    } else {
      auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->id_ == p.sceneHandle; });
      if (it != scenes_.end()) DestroyScene(it->get());
      p.op->isDone = true;
    }
    if (p.op->completed) Guard(nullptr, "scene operation callback", p.op->completed);
  }
}

int World::SceneCount() const { return static_cast<int>(scenes_.size()); }

Scene* World::GetSceneAt(int index) const {
  if (index < 0 || index >= SceneCount()) throw std::out_of_range("scene index out of range");
  return scenes_[static_cast<size_t>(index)].get();
}

Scene* World::GetSceneByName(const std::string& name) const {
  // Among scenes of the same name the earliest loaded wins; the persistent scene is not searched.
  for (const auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

int World::AddSceneLoadedListener(SceneLoadedListener listener) {
  const int id = nextListenerId_++;
  sceneLoadedListeners_.emplace_back(id, std::move(listener));
  return id;
}

void World::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneLoadedListeners_, [id](const auto& p) { return p.first == id; });
}

// ---------------------------------------------------------------------------------------------
// Shutdown.

void World::Shutdown() {
  SendQuit();
  TearDown();
}

void World::SendQuit() {
  if (quitSent_) return;
  quitSent_ = true;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    // Disabled behaviours get the message too. Null entries are ones deleted since the list was
    // last compacted.
    if (b && !b->IsDestroying()) Guard(b->gameObject(), "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
  }
  for (size_t i = 0; i < quitHooks_.size(); ++i) quitHooks_[i]();
}

void World::SendApplicationPause(bool paused) {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->IsDestroying())
      Guard(b->gameObject(), "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
  }
}

void World::TearDown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Queued operations are dropped: their isDone stays false and their callbacks don't run.
  sceneOps_.clear();
  // Scenes go one by one below; an object made by a teardown hook must not join one that is
  // already gone. Without an active scene it is a loose root, taken by the last loop.
  activeScene_ = nullptr;
  while (!scenes_.empty()) {
    Scene* s = scenes_.back().get();
    while (!s->roots_.empty()) DestroyObjectTree(s->roots_.back());
    scenes_.pop_back();
  }
  while (!persistent_->roots_.empty()) DestroyObjectTree(persistent_->roots_.back());
  while (!objects_.empty()) DestroyObjectTree(objects_.back().get());
  destroyQueue_.clear();
  behaviours_.clear();
  for (auto& list : hookLists_) list.clear();
  pendingStart_.clear();
}

}  // namespace engine
