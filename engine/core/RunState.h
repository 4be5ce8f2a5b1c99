#pragma once
// Everything one run owns that code reaches through static calls (the log's listeners, the
// settings store, the device stand-ins, render lists, cameras, the game's singletons, ...) lives
// in the run's slot table, and its objects live in the run's object table. The run that a
// thread is driving is current on that thread, so two runs on two threads never share a slot.
//
// What a thread sets up before its run starts (a data folder, a log capture, device facts) goes
// into that thread's next run: with no run current, the static calls make a pending one, and the
// World made next on the thread takes it over. Tools that never start a World just use it.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class World;

namespace detail {
/// A process-wide, never reused number for each type kept in a run's slot table.
size_t NextRunSlotId();
}  // namespace detail

class RunState {
 public:
  /// Makes the new run current on this thread; the previous one is current again afterwards.
  RunState();
  /// The thread's pending run if it is current and has no World yet, else a new run; either way
  /// the result is current and the caller owns it.
  static std::unique_ptr<RunState> TakeForNewWorld();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  /// The run current on this thread, or nullptr.
  static RunState* TryCurrent() { return current_; }
  /// The run current on this thread; with none, the thread's pending run (made on first use).
  static RunState& Current() { return current_ ? *current_ : Pending(); }

  /// This run's instance of T, made on first use and destroyed with the run (newest first).
  template <class T>
  T& Local() {
    // Singletons are reached through here many thousand times a frame: the lookup stays inline,
    // the first use's making does not.
    const size_t id = SlotId<T>();
    if (id < slots_.size() && slots_[id]) return static_cast<Holder<T>*>(slots_[id].get())->value;
    return Make<T>(id);
  }
  /// This run's instance of T if it has been made, else nullptr.
  template <class T>
  T* Find() {
    const size_t id = SlotId<T>();
    return id < slots_.size() && slots_[id] ? &static_cast<Holder<T>*>(slots_[id].get())->value : nullptr;
  }

  ObjectTable& Objects() { return objects_; }
  /// The run's World, if it has one (tools may run with a bare RunState).
  engine::World* World() const { return world_; }

  /// Makes `run` current on this thread for the scope's lifetime.
  class Scope {
   public:
    explicit Scope(RunState& run);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RunState* previous_;
  };

 private:
  struct SlotBase {
    virtual ~SlotBase() = default;
  };
  template <class T>
  struct Holder final : SlotBase {
    T value{};
  };
  template <class T>
  [[gnu::noinline]] T& Make(size_t id) {
    // T's constructor may itself ask for other slots, so the table grows only afterwards.
    auto made = std::make_unique<Holder<T>>();
    T& value = made->value;
    if (id >= slots_.size()) slots_.resize(id + 1);
    slots_[id] = std::move(made);
    order_.push_back(id);
    return value;
  }
  template <class T>
  static size_t SlotId() {
    // Assigned once per type, thread-safely, and never changed.
    static const size_t id = detail::NextRunSlotId();
    return id;
  }
  static void MakeCurrent(RunState* run);
  static RunState& Pending();
  friend class engine::World;

  // Current per thread: this is what keeps runs on different threads apart.
  static inline thread_local RunState* current_ = nullptr;
  // Owns the thread's pending run until a World takes it over.
  static inline thread_local std::unique_ptr<RunState> pending_;
  RunState* previous_ = nullptr;
  engine::World* world_ = nullptr;
  ObjectTable objects_;
  std::vector<std::unique_ptr<SlotBase>> slots_;
  std::vector<size_t> order_;  // creation order, so teardown runs newest first
};

/// The current run's instance of T (see RunState::Local).
template <class T>
T& RunLocal() {
  return RunState::Current().Local<T>();
}

}  // namespace engine
