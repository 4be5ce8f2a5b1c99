// The deferred event bus.

#include <any>
#include <stdexcept>
#include <vector>

#include "ShellTestSupport.h"
#include "game/shell/EventManager.h"

using Kelvana::EventManager;
using Kelvana::EventType;

namespace shelltest {
namespace {

using EventBusTest = ShellTest;

// Slots are reached by casting 0 up to kEventTypeCount - 1 to EventType. The literal 15 pins the
// number of slots apart from that constant, so a change in the number shows up here.
TEST_F(EventBusTest, StartsWithOneEmptySlotPerType) {
  EventManager* bus = EventManager::Instance();
  ASSERT_EQ(bus->SlotCount(), 15u);
  for (int i = 0; i < Kelvana::kEventTypeCount; ++i) EXPECT_TRUE(bus->Slot(static_cast<EventType>(i)).empty());
}

TEST_F(EventBusTest, DeliversOneEventPerFrameOldestFirstNeverInsideAnnouce) {
  std::vector<int> got;
  // any_cast<int> needs the payload to be exactly an int. Any other held type, even a long, would
  // throw std::bad_any_cast inside the handler.
  auto handler = EventManager::MakeCallback([&](const std::any& data) { got.push_back(std::any_cast<int>(data)); });
  EventManager::Subscribe(EventType::CoinAmountChanged, handler);
  EventManager::Annouce(EventType::CoinAmountChanged, 1);
  EventManager::Annouce(EventType::CoinAmountChanged, 2);
  EXPECT_TRUE(got.empty());
  Frames(1);  // the bus made on first use starts on this frame
  EXPECT_EQ(got, std::vector<int>{1});
  Frames(1);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  // A third frame with nothing queued shows that delivered events are gone and not repeated.
  Frames(1);
  EXPECT_EQ(got.size(), 2u);
}

TEST_F(EventBusTest, SubscriptionsAreSetsInSubscriptionOrder) {
  std::vector<char> got;
  auto a = EventManager::MakeCallback([&](const std::any&) { got.push_back('a'); });
  auto b = EventManager::MakeCallback([&](const std::any&) { got.push_back('b'); });
  auto never = EventManager::MakeCallback([&](const std::any&) { got.push_back('n'); });
  // The order b, a, b must deliver as b, a: subscribing again adds no second call and does not
  // move b to the end. Removing a callback that was never subscribed changes nothing.
  EventManager::Subscribe(EventType::VipChanged, b);
  EventManager::Subscribe(EventType::VipChanged, a);
  EventManager::Subscribe(EventType::VipChanged, b);
  EventManager::Unsubscribe(EventType::VipChanged, never);
  EventManager::Annouce(EventType::VipChanged);
  Frames(1);
  EXPECT_EQ(got, (std::vector<char>{'b', 'a'}));

  // One Unsubscribe undoes both subscriptions of b, because the second one was never stored.
  EventManager::Unsubscribe(EventType::VipChanged, b);
  EventManager::Unsubscribe(EventType::VipChanged, a);
  EXPECT_TRUE(EventManager::Instance()->Slot(EventType::VipChanged).empty());
}

TEST_F(EventBusTest, AnEventWithoutSubscriberIsDropped) {
  int got = 0;
  EventManager::Annouce(EventType::LevelComplete);
  Frames(1);
  // The event leaves the queue on its frame even though nobody listens. It is not kept for a later
  // subscriber, which is why the count below stays at 0.
  EXPECT_EQ(EventManager::Instance()->PendingCount(), 0u);
  EventManager::Subscribe(EventType::LevelComplete, EventManager::MakeCallback([&](const std::any&) { ++got; }));
  Frames(2);
  EXPECT_EQ(got, 0);
}

TEST_F(EventBusTest, AThrowingHandlerDoesNotGetTheEventAgain) {
  int calls = 0;
  EventManager::Subscribe(EventType::RestartLevel, EventManager::MakeCallback([&](const std::any&) {
                            ++calls;
                            throw std::runtime_error("handler failed");
                          }));
  EventManager::Annouce(EventType::RestartLevel);
  // The first frame delivers and the handler throws. The two further frames would deliver again if
  // the event were still queued. The exception must also stay inside Frame, where its text is
  // logged, or it would end the test.
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("handler failed"));
}

}  // namespace
}  // namespace shelltest
