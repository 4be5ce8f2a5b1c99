#pragma once
// The instance of a subsystem that the running thread works with. A run owns its subsystems and
// makes them current for as long as it runs them (CurrentInstance<T>::Scope); code that has no
// run around it (tools, the tests of one component) works with a default instance of its own
// thread. Nothing here is shared between threads, so two runs on two threads never meet.

namespace engine {

template <class T>
class CurrentInstance {
 public:
  /// The instance made current on this thread, or this thread's default one.
  static T& Current() {
    if (current_) return *current_;
    thread_local T fallback;
    return fallback;
  }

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
