#pragma once
// A pool of scene objects (game objects or components of them), reused last in, first out.
//
// Two ways to make one:
// - with actions: create (makes an object when the pool is empty), onGet (on every object handed
//   out), onRelease (on every object given back), onDestroy (on an object the pool drops because
//   maxSize objects are already idle, and on the idle ones at Clear). defaultCapacity only reserves
//   room; nothing is made in advance. Get and Release.
// - from a template: copies of the template `prefab` (its root object, or the root's T component)
//   with Spawn and Despawn. The pool neither activates nor deactivates what passes through it,
//   and keeps any number of idle objects.
// Giving the same object back twice would hand it out twice later, so with collectionCheck on
// (the default, and always for template pools) a second release throws std::logic_error. Idle
// objects that were destroyed meanwhile (a scene unload, say) are skipped when handing out, and
// an object given back while it is being destroyed is not kept.
//
// Owner: a pool that lives in a component can name that component (or its object) as its owner.
// While the owner is being destroyed every release does nothing at all: pooled objects that give
// themselves back when they are deactivated do so during the same teardown, and must neither run
// release actions on a half-destroyed owner nor be kept by a pool about to go.
//
// Once the idle stack has grown to its working size, Get and Release allocate nothing.

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"

namespace engine {

/// What every pool shares, whatever it holds: the owner and the checks.
class ObjectPoolBase {
 public:
  /// Releases into this pool do nothing while `owner` is being destroyed (or once it is gone).
  /// nullptr: the pool has no owner and always takes objects back.
  void SetOwner(Object* owner);
  /// True while the owner is being destroyed, or after it went.
  bool OwnerGoing() const;

 protected:
  static void CheckConstruction(bool hasCreate, int maxSize);
  [[noreturn]] static void ThrowReleasedNothing();
  [[noreturn]] static void ThrowReleasedTwice();
  [[noreturn]] static void ThrowNoComponent(const std::string& prefab);

 private:
  Ref<Object> owner_;
  bool hasOwner_ = false;
};

template <class T>
class ObjectPool : public ObjectPoolBase {
  static_assert(std::is_base_of_v<Object, T>, "pooled objects are engine objects");

 public:
  using CreateAction = std::function<T*()>;
  using ObjectAction = std::function<void(T*)>;

  /// An empty pool; give it a template with Init before spawning (an unknown template throws).
  ObjectPool() = default;

  /// Throws std::invalid_argument without a create action or with maxSize below 1.
  ObjectPool(CreateAction create, ObjectAction onGet = {}, ObjectAction onRelease = {},
             ObjectAction onDestroy = {}, bool collectionCheck = true, int defaultCapacity = 10,
             int maxSize = 10000)
      : _create(std::move(create)),
        _onGet(std::move(onGet)),
        _onRelease(std::move(onRelease)),
        _onDestroy(std::move(onDestroy)),
        _collectionCheck(collectionCheck),
        _maxSize(maxSize) {
    CheckConstruction(static_cast<bool>(_create), maxSize);
    inactive.reserve(static_cast<size_t>(std::max(0, defaultCapacity)));
  }

  /// A pool of copies of the template `prefab`, with room for `capacity` idle objects.
  ObjectPool(std::string prefab, int capacity) { Init(std::move(prefab), capacity); }

  /// Sets the template and makes room for `capacity` idle objects (idle ones already held stay).
  void Init(std::string prefab, int capacity) {
    this->prefab = std::move(prefab);
    _create = nullptr;
    _onGet = _onRelease = _onDestroy = nullptr;
    _collectionCheck = true;
    _maxSize = INT_MAX;
    inactive.reserve(static_cast<size_t>(std::max(0, capacity)));
  }

  /// The most recently released live object, or a new one when none is idle; then onGet.
  T* Get() {
    T* obj = nullptr;
    while (!obj && !inactive.empty()) {
      obj = inactive.back().Get();
      inactive.pop_back();
      if (obj && obj->IsDestroying()) obj = nullptr;
    }
    if (!obj) obj = _create ? _create() : CopyOfPrefab();
    if (_onGet) _onGet(obj);
    return obj;
  }

  /// Takes `obj` back: onRelease, then keeps it idle, or runs onDestroy and drops it when maxSize
  /// objects are already idle. Does nothing while the owner is being destroyed. Throws
  /// std::logic_error for an object already idle (with the check on) and std::invalid_argument
  /// for none.
  void Release(T* obj) {
    if (OwnerGoing()) return;
    if (!obj) ThrowReleasedNothing();
    if (_collectionCheck && IsIdle(obj)) ThrowReleasedTwice();
    if (_onRelease) _onRelease(obj);
    if (obj->IsDestroying()) return;  // it goes at the end of the frame; keeping it would hand out a corpse
    if (CountInactive() < _maxSize) {
      inactive.emplace_back(obj);
    } else if (_onDestroy) {
      _onDestroy(obj);
    }
  }

  /// A copy of the template, or the top idle object. Not activated or reset.
  T* Spawn() { return Get(); }

  /// Keeps `obj` for reuse unless it is missing or already destroyed. Not deactivated.
  void Despawn(Ref<T> obj) {
    T* live = obj.Get();
    if (!live || live->IsDestroying()) return;
    Release(live);
  }

  /// Drops every idle object, running onDestroy on those still alive.
  void Clear() {
    std::vector<Ref<T>> idle;
    idle.swap(inactive);
    if (_onDestroy)
      for (const auto& r : idle)
        if (T* obj = r.Get()) _onDestroy(obj);
  }

  /// Idle objects held (destroyed ones included until they are skipped).
  int CountInactive() const { return static_cast<int>(inactive.size()); }
  /// The template name (template pools).
  const std::string& Prefab() const { return prefab; }
  /// The idle stack, top last.
  const std::vector<Ref<T>>& Inactive() const { return inactive; }

 private:
  bool IsIdle(const T* obj) const {
    return std::any_of(inactive.begin(), inactive.end(), [obj](const Ref<T>& r) { return r == obj; });
  }

  T* CopyOfPrefab() {
    GameObject* root = Templates::Instantiate(prefab);
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return root;
    } else {
      if (T* c = root ? root->template GetComponent<T>() : nullptr) return c;
      if (root) GameObject::Destroy(root);
      ThrowNoComponent(prefab);
    }
  }

  std::vector<Ref<T>> inactive;  // idle objects, most recent last
  std::string prefab;            // template copied when no object is idle
  CreateAction _create;          // none: copies of the template
  ObjectAction _onGet, _onRelease, _onDestroy;
  bool _collectionCheck = true;
  int _maxSize = INT_MAX;
};

}  // namespace engine
