#pragma once
// The instance of a subsystem that the running thread works with: the current run's own (see
// RunState), made on first use and destroyed with the run, unless a Scope points the thread at
// another instance for a while (scopes nest). Nothing here is shared between threads, so two
// runs on two threads never meet.

#include "engine/core/RunState.h"

namespace engine {

template <class T>
class CurrentInstance {
 public:
  /// The instance made current by a Scope, else the current run's.
  static T& Current() { return current_ ? *current_ : RunState::Current().Local<T>(); }

  /// Makes `instance` current on this thread until the scope ends (scopes nest).
  class Scope {
   public:
    explicit Scope(T& instance) : previous_(current_) { current_ = &instance; }
    ~Scope() { current_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    T* previous_;
  };

 private:
  static inline thread_local T* current_ = nullptr;
};

}  // namespace engine
