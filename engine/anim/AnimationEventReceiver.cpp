/*
 * Keeps a list of handlers with one entry per function name, which registration fills through Slot
 * and an incoming event searches for its match.
 */
#include "engine/anim/AnimationEventReceiver.h"

#include <utility>

#include "engine/anim/AnimationEvent.h"

namespace engine {

bool AnimationEventReceiver::ReceiveAnimationEvent(const AnimationEvent& e) {
  for (const Handler& h : handlers_)
    if (h.function == e.function) {
      // An entry whose callables are both empty still counts as handled and returns true.
      if (h.withFloat) h.withFloat(e.floatParameter);
      else if (h.plain) h.plain();
      return true;
    }
  return false;
}

bool AnimationEventReceiver::HasAnimationEvent(std::string_view function) const {
  for (const Handler& h : handlers_)
    if (h.function == function) return true;
  return false;
}

void AnimationEventReceiver::AddAnimationEvent(std::string function, std::function<void()> handler) {
  Handler& h = Slot(std::move(function));
  // Naming a function again replaces its handler. The other form is cleared because
  // ReceiveAnimationEvent tries withFloat first, and a stale one would hide this.
  h.plain = std::move(handler);
  h.withFloat = nullptr;
}

void AnimationEventReceiver::AddAnimationEvent(std::string function, std::function<void(float)> handler) {
  Handler& h = Slot(std::move(function));
  h.plain = nullptr;
  h.withFloat = std::move(handler);
}

AnimationEventReceiver::Handler& AnimationEventReceiver::Slot(std::string function) {
  for (Handler& h : handlers_)
    if (h.function == function) return h;
  handlers_.push_back({std::move(function), {}, {}});
  return handlers_.back();
}

}  // namespace engine
