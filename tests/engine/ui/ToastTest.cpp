// Toasts show one at a time for their length, in the order asked for, on real time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Toast.h"

namespace engine {
namespace {

TEST(ToastTest, MessagesTakeTurnsForTheirLength) {
  LogCapture log;
  Toast::Clear();
  auto world = std::make_unique<Runtime>();
  EXPECT_FALSE(Toast::Current());
  Toast::Show("first");
  Toast::Show("second", Toast::Length::Long);
  EXPECT_EQ(Toast::Current(), "first");
  std::string kept;  // the overlay's way: one string reused every frame
  EXPECT_TRUE(Toast::Current(kept));
  EXPECT_EQ(kept, "first");
  EXPECT_EQ(Toast::Queued(), (std::vector<std::string>{"first", "second"}));
  world->Frame(1.9);
  EXPECT_EQ(Toast::Current(), "first");
  world->Frame(0.2);
  EXPECT_EQ(Toast::Current(), "second");
  EXPECT_TRUE(Toast::Current(kept));
  EXPECT_EQ(kept, "second");
  world->Frame(3.4);
  EXPECT_EQ(Toast::Current(), std::nullopt);
  EXPECT_FALSE(Toast::Current(kept));
  EXPECT_EQ(Toast::History(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(log.Contains("Toast: second"));

  // What an ended run had queued is not shown in the next one.
  Toast::Show("late");
  Toast::Show("later");
  world.reset();
  world = std::make_unique<Runtime>();
  EXPECT_EQ(Toast::Current(), std::nullopt);
  Toast::Clear();
  EXPECT_TRUE(Toast::History().empty());
}

}  // namespace
}  // namespace engine
