#pragma once
// A deferred publish-and-subscribe bus keyed by event type. Announcing only queues; the bus
// delivers at most one event per frame from its own Update, never synchronously, so a handler
// never runs inside the code that announced.

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "game/shell/Singleton.h"

namespace Kelvana {

enum class EventType : int32_t {
  IapPurchased = 0,
  ProfileReloaded = 1,
  CharacterSkinChanged = 2,
  ThemeChanged = 3,
  CoinAmountChanged = 4,
  KeyAmountChanged = 5,
  LevelComplete = 6,
  RestartLevel = 7,
  VipChanged = 8,
  ConfigsLoaded = 9,
  AvaibleItem = 10,
  NewItem = 11,
  LevelPregressChanged = 12,
  ShowBackgroundGameplay = 13,
  BuyCharacter = 14,
};

/// Number of EventType values.
inline constexpr int kEventTypeCount = 15;

class EventManager : public Singleton<EventManager> {
 public:
  /// A handler. Handlers are compared by identity: subscribe and unsubscribe the same handle.
  using Callback = std::shared_ptr<const std::function<void(const std::any&)>>;
  static Callback MakeCallback(std::function<void(const std::any&)> fn) {
    return std::make_shared<const std::function<void(const std::any&)>>(std::move(fn));
  }

  /// An announced event, owned by the queue until delivered.
  struct Event {
    Event(EventType type, std::any data) : Type(type), Data(std::move(data)) {}
    EventType Type;
    std::any Data;
  };

  EventManager();
  void Awake() override;
  void Update() override { Dispatch(); }

  /// Adds `action` to the handlers of `type`, once (a second subscription changes nothing).
  static void Subscribe(EventType type, const Callback& action);
  /// Removes `action` from the handlers of `type`, if it is there.
  static void Unsubscribe(EventType type, const Callback& action);
  /// Queues an event; it is delivered from a later Update.
  static void Annouce(EventType type, std::any data = {});

  /// Takes the oldest event, if any, and hands it to its type's handlers in subscription order.
  /// Without handlers the event is dropped.
  void Dispatch();

  /// Handlers of `type` (an empty list is an empty slot).
  const std::vector<Callback>& Slot(EventType type) const { return _actions.at(static_cast<size_t>(type)); }
  size_t SlotCount() const { return _actions.size(); }
  size_t PendingCount() const { return _events.size(); }

 private:
  std::vector<Callback>& SlotOf(EventType type) { return _actions.at(static_cast<size_t>(type)); }

  std::vector<std::vector<Callback>> _actions;
  std::deque<Event> _events;
};

}  // namespace Kelvana
