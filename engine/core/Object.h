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

/// The table of live objects. Single-threaded, like the rest of the frame.
class ObjectTable {
 public:
  /// Takes a free slot for `object` and returns its handle.
  static ObjectHandle Register(Object* object);
  /// Frees the slot; handles to it no longer resolve.
  static void Unregister(ObjectHandle handle);
  /// The object behind `handle`, or nullptr once it is gone.
  static Object* Resolve(ObjectHandle handle) {
    // Inline: tweens, pools and contacts check liveness this way for every object every frame.
    if (handle.generation == 0 || handle.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.index];
    return s.generation == handle.generation ? s.object : nullptr;
  }
  /// Number of live objects (for tests and leak checks).
  static size_t LiveCount();
  /// Moves on whenever an object goes: while it reads the same, every handle that resolved
  /// still does.
  static uint64_t Departures() { return departures_; }

 private:
  struct Slot {
    uint32_t generation = 1;
    Object* object = nullptr;
  };
  // Constant-initialised (empty) so objects made during static initialisation are safe; slot 0
  // is added on first use and never handed out, so a zero handle never resolves.
  static inline std::vector<Slot> slots_;
  static inline std::vector<uint32_t> free_;
  static inline uint64_t departures_ = 0;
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
