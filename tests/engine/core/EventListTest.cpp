// Listener lists: called in the order added; changes made while raising take effect safely.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/EventList.h"

namespace engine {
namespace {

TEST(EventList, ListenersChangedWhileRaisingAreHandledSafely) {
  EventList<int> list;
  std::string calls;
  int second = 0;
  list.AddListener([&](int v) { calls += "a" + std::to_string(v); });
  second = list.AddListener([&](int) { calls += "b"; });
  list.AddListener([&](int v) {
    calls += "c";
    list.RemoveListener(second);  // already called this time
    list.AddListener([&](int) { calls += "d"; });  // first heard next time
    if (v == 1) list.Invoke(2);  // raised again from inside
  });
  list.Invoke(1);
  EXPECT_EQ(calls, "a1bca2cd");
  EXPECT_EQ(list.Count(), 4);
  calls.clear();
  list.Invoke(3);
  EXPECT_EQ(calls, "a3cdd");
  list.RemoveAllListeners();
  list.Invoke(4);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(calls, "a3cdd");
}

}  // namespace
}  // namespace engine
