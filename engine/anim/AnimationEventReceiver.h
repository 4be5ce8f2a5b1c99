#pragma once
// A component that animation events can call by name. A component that should answer an event
// derives from this beside its component base and names its handlers once, usually in its
// constructor:
//
//   struct Spikes : Behaviour, AnimationEventReceiver {
//     Spikes() { AddAnimationEvent("OffBox", [this] { OffBox(); });
//                AddAnimationEvent("Index", [this](float i) { Index(i); }); }
//   };
//
// When an animator's clock passes an event, every component of the animator's object that has a
// handler of the event's name is called (enabled or not, as the platform the game was written
// against does), the float argument passed to handlers that take one. Handlers are named up
// front, not from inside a handler.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationEvent;

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;

  /// Calls the handler named `e.function`. False when this receiver has none by that name.
  bool ReceiveAnimationEvent(const AnimationEvent& e);
  bool HasAnimationEvent(std::string_view function) const;

 protected:
  void AddAnimationEvent(std::string function, std::function<void()> handler);
  void AddAnimationEvent(std::string function, std::function<void(float)> handler);

 private:
  struct Handler {
    std::string function;
    std::function<void()> plain;  // one of the two is set
    std::function<void(float)> withFloat;
  };
  /// The handler named `function`, added empty when there is none.
  Handler& Slot(std::string function);
  std::vector<Handler> handlers_;
};

}  // namespace engine
