#include "game/shell/EventManager.h"

#include <algorithm>

namespace Kelvana {

EventManager::EventManager() { _actions.reserve(kEventTypeCount); }

void EventManager::Awake() {
  for (int i = 0; i < kEventTypeCount; ++i) _actions.emplace_back();
}

void EventManager::Subscribe(EventType type, const Callback& action) {
  EventManager* bus = Instance();
  if (!bus || !action) return;
  auto& slot = bus->SlotOf(type);
  if (std::find(slot.begin(), slot.end(), action) != slot.end()) return;
  slot.push_back(action);
}

void EventManager::Unsubscribe(EventType type, const Callback& action) {
  EventManager* bus = Instance();
  if (!bus) return;
  auto& slot = bus->SlotOf(type);
  auto last = std::find(slot.rbegin(), slot.rend(), action);
  if (last != slot.rend()) slot.erase(std::next(last).base());
}

void EventManager::Annouce(EventType type, std::any data) {
  if (EventManager* bus = Instance()) bus->_events.emplace_back(type, std::move(data));
}

void EventManager::Dispatch() {
  if (_events.empty()) return;
  // Out of the queue before any handler runs, so a throwing handler cannot make it repeat.
  Event event = std::move(_events.front());
  _events.pop_front();
  // A copy: handlers may subscribe or unsubscribe while the event is delivered.
  const std::vector<Callback> handlers = SlotOf(event.Type);
  for (const Callback& handler : handlers) (*handler)(event.Data);
}

}  // namespace Kelvana
