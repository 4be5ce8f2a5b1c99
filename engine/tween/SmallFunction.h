#pragma once
// A move-only callable with inline storage. Tween callbacks, getters and setters live in pooled
// tween slots; keeping typical lambdas (a few captured pointers or numbers) inside the slot means
// creating and running tweens does not touch the heap once the pools are warm. Bigger callables
// still work: they fall back to one heap block, allocated when the callable is stored.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t Capacity = 32>
class SmallFunction;

template <class R, class... Args, size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  SmallFunction(F&& f) {  // NOLINT: implicit on purpose, so lambdas pass straight in
    Store<D>(std::forward<F>(f));
  }

  SmallFunction(SmallFunction&& other) noexcept { MoveFrom(other); }
  SmallFunction& operator=(SmallFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  SmallFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const { return invoke_(Storage(), std::forward<Args>(args)...); }

  /// Destroys the stored callable, if any.
  void Reset() {
    if (!ops_) return;
    ops_->destroy(Storage());
    ops_ = nullptr;
    invoke_ = nullptr;
  }

 private:
  using Invoke = R (*)(void*, Args&&...);
  struct Ops {
    void (*moveTo)(void* from, void* to);  // inline storage only
    void (*destroy)(void*);                // runs the destructor, and frees a heap block
    bool onHeap;
  };

  template <class D>
  static constexpr bool kFitsInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<D>;

  // The call goes through one function pointer kept in the object itself: calls are the hot
  // path, moves and destruction are not.
  template <class D>
  static R InvokeStored(void* storage, Args&&... args) {
    if constexpr (kFitsInline<D>) {
      return (*static_cast<D*>(storage))(std::forward<Args>(args)...);
    } else {
      return (**static_cast<D**>(storage))(std::forward<Args>(args)...);
    }
  }

  template <class D>
  static const Ops* OpsFor() {
    static constexpr Ops ops{
        [](void* from, void* to) {
          ::new (to) D(std::move(*static_cast<D*>(from)));
          static_cast<D*>(from)->~D();
        },
        [](void* p) {
          if constexpr (kFitsInline<D>) {
            static_cast<D*>(p)->~D();
          } else {
            delete *static_cast<D**>(p);
          }
        },
        !kFitsInline<D>};
    return &ops;
  }

  template <class D, class F>
  void Store(F&& f) {
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
    } else {
      ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
    }
    ops_ = OpsFor<D>();
    invoke_ = &InvokeStored<D>;
  }

  void MoveFrom(SmallFunction& other) {
    if (!other.ops_) return;
    if (other.ops_->onHeap) {
      std::memcpy(buffer_, other.buffer_, sizeof(void*));
    } else {
      other.ops_->moveTo(other.buffer_, buffer_);
    }
    ops_ = other.ops_;
    invoke_ = other.invoke_;
    other.ops_ = nullptr;
    other.invoke_ = nullptr;
  }

  void* Storage() const { return const_cast<unsigned char*>(buffer_); }

  Invoke invoke_ = nullptr;
  const Ops* ops_ = nullptr;
  alignas(std::max_align_t) unsigned char buffer_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
};

}  // namespace engine
