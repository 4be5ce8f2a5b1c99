// The run's log listeners: a listener may remove itself, remove another or add one while a line is
// being written, and the line still reaches exactly the listeners that were there when it began.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

TEST(Log, ListenersChangedWhileALineIsWrittenTakeEffectFromTheNextLine) {
  Runtime run;
  Log::SetQuiet(true);
  std::vector<std::string> heard;
  int selfId = 0, laterId = 0, addedId = 0;
  selfId = Log::AddListener([&](LogLevel, const std::string& t) {
    heard.push_back("self " + t);
    Log::RemoveListener(selfId);
    Log::RemoveListener(laterId);
    addedId = Log::AddListener([&](LogLevel, const std::string& u) { heard.push_back("added " + u); });
  });
  laterId = Log::AddListener([&](LogLevel, const std::string& t) { heard.push_back("later " + t); });
  Log::Info("one");
  Log::Info("two");
  EXPECT_EQ(heard, (std::vector<std::string>{"self one", "added two"}))
      << "a listener removed during a line is not called for it; one added during a line waits";
  Log::RemoveListener(addedId);
  Log::Info("three");
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(Log::LineCount(), 3);
}

}  // namespace
}  // namespace engine
