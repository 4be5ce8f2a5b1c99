#pragma once
// Every engine-owned thing (game objects and components) is an Object with a slot in the object
// table. A Ref<T> remembers the slot and its generation; once the object is destroyed the slot's
// generation moves on and every Ref to it reads empty. This is the engine's "still exists" check.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Identifies one object for the whole run: a table slot and the generation it had.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation
  bool operator==(const ObjectHandle&) const = default;
};

class Object;

/// The table of live objects of one run (its RunState owns it). The static calls work on the
/// table of the run current on this thread; a run is driven by one thread at a time.
class ObjectTable {
 public:
  ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  /// Takes a free slot for `object` and returns its handle. Throws std::logic_error when no run
  /// is current: objects exist only inside a run.
  static ObjectHandle Register(Object* object);
  /// Frees the slot; handles to it no longer resolve.
  static void Unregister(ObjectHandle handle);
  /// The object behind `handle`, or nullptr once it is gone (or outside any run).
  static Object* Resolve(ObjectHandle handle) {
    // Inline: tweens, pools and contacts check liveness this way for every object every frame.
    const ObjectTable* table = current_;
    if (!table || handle.generation == 0 || handle.index >= table->slots_.size()) return nullptr;
    const Slot& s = table->slots_[handle.index];
    return s.generation == handle.generation ? s.object : nullptr;
  }
  /// Number of live objects of the current run (for tests and leak checks).
  static size_t LiveCount();
  /// Moves on whenever an object goes: while it reads the same, every handle that resolved
  /// still does.
  static uint64_t Departures() { return current_ ? current_->departures_ : 0; }

 private:
  friend class RunState;
  struct Slot {
    uint32_t generation = 1;
    Object* object = nullptr;
  };
  // Slot 0 is never handed out, so a zero handle never resolves.
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  uint64_t departures_ = 0;
  // The table of the run current on this thread (set with the run, see RunState).
  static inline thread_local ObjectTable* current_ = nullptr;
};

/// Base of game objects and components: a handle and a name.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle Handle() const { return handle_; }
  /// True once Destroy has been called (the object goes at the end of the frame).
  bool IsDestroying() const { return destroying_; }

 protected:
  friend class World;
  bool destroying_ = false;

 private:
  ObjectHandle handle_;
};

/// Weak reference to an Object subtype. Reads empty once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) { Reset(other.Get()); }

  Ref& operator=(T* target) { Reset(target); return *this; }
  Ref& operator=(std::nullptr_t) { Reset(nullptr); return *this; }

  /// The target, or nullptr when there is none or it has been destroyed.
  T* Get() const { return ObjectTable::Resolve(handle_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  ObjectHandle Handle() const { return handle_; }

 private:
  void Reset(T* target) {
    ptr_ = target;
    handle_ = target ? static_cast<const Object*>(target)->Handle() : ObjectHandle{};
  }
  ObjectHandle handle_{};
  T* ptr_ = nullptr;
};

}  // namespace engine
