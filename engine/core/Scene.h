#pragma once
// Scenes: a loaded scene holds root objects; scene assets are named builders of root objects.
// Loading is additive and asynchronous: it completes at the end of a later frame, then the
// loaded notification is raised. Objects marked to survive loads live in the persistent scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

/// A loaded scene. It is an Object so code can hold a Ref<Scene> that reads empty once unloaded.
class Scene : public Object {
 public:
  const std::string& Name() const { return name_; }
  /// Unique for the run; never reused.
  int Id() const { return id_; }
  bool IsLoaded() const { return loaded_; }
  /// True for the scene of objects that survive scene loads.
  bool IsPersistent() const { return persistent_; }
  /// Root objects in order. Raw pointers: use them inside one call only.
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int RootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int id_ = 0;
  bool loaded_ = false;
  bool persistent_ = false;
  bool unloading_ = false;
  std::vector<GameObject*> roots_;
};

/// The state of an asynchronous load or unload.
struct AsyncOperation {
  bool isDone = false;
  /// Runs once when the operation finishes (after the loaded notification for loads).
  std::function<void()> completed;
};

/// Builds the root objects of a scene asset. Objects created inside it land in the new scene.
using SceneBuilder = std::function<void()>;

/// The registry of scene assets, filled by content at start-up.
class SceneAssets {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool Has(const std::string& name);
  static const SceneBuilder* Find(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace engine
