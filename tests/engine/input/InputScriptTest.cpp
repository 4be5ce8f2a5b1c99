// Scripted input: one event a line, queued on its frame; every error names the file and line.

#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/platform/ScratchDir.h"

namespace engine::testing {
namespace {

using Type = InputEvent::Type;

// The lines are out of order on purpose: entries come back sorted by frame, and those of one frame
// keep their written order, as move and touch-down do on frame 3. The text also has a blank line,
// comments, leading spaces and a CRLF ending, none of which may make an entry or an error.
TEST(InputScript, ParsesEveryActionInFrameOrder) {
  const auto script = InputScript::Parse(
      "# a drag, a tap of a second finger and a key\n"
      "\n"
      "3 move 10 20\n"
      "1 press 100.5 200\n"
      "  2 release 1 2   # trailing comment\n"
      "3 touch-down 1 5 6\n"
      "4 touch-move 1 7 8\r\n"
      "5 touch-up 1 7 8\n"
      "6 key Escape\n"
      "8 keydown R\n"
      "9 keyup R\n"
      "9 focus-lost\n");
  struct Want {
    long frame;
    Type type;
  };
  // Ten actions give eleven entries, because key stands for a KeyDown on its frame and a KeyUp on
  // the next: Escape on 6 and 7.
  const Want want[] = {{1, Type::MouseDown}, {2, Type::MouseUp},   {3, Type::MouseMove}, {3, Type::TouchDown},
                       {4, Type::TouchMove}, {5, Type::TouchUp},   {6, Type::KeyDown},   {7, Type::KeyUp},
                       {8, Type::KeyDown},   {9, Type::KeyUp},     {9, Type::FocusLost}};
  const auto& got = script.Entries();
  // An assertion rather than an expectation, since the loop uses the same index in both lists.
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].frame, want[i].frame) << i;
    EXPECT_EQ(got[i].event.type, want[i].type) << i;
  }
  EXPECT_EQ(got[0].event.position, Vector2(100.5f, 200));
  EXPECT_EQ(got[3].event.finger, 1);
  EXPECT_EQ(got[6].event.key, KeyCode::Escape);
  EXPECT_EQ(script.LastFrame(), 9);
}

// Each bad line must throw a runtime_error whose text starts with the file name and line number
// and contains the reason.
TEST(InputScript, ErrorsNameTheFileAndTheLine) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"press 1 2", "expected a frame number"},
      {"0 press 1 2", "frame numbers start at 1"},
      {"-4 press 1 2", "frame numbers start at 1"},
      {"9223372036854775807 key A", "frame numbers go up to 100000000"},  // its release would overflow
      {"99999999999999999999 press 1 2", "frame numbers go up to 100000000"},
      {"100000001 press 1 2", "frame numbers go up to 100000000"},
      {"12x press 1 2", "expected a frame number"},
      {"7", "expected an action"},
      {"7 jump 1 2", "unknown action 'jump'"},
      {"7 press 1", "'press' needs x and y"},
      {"7 move x y", "'move' needs x and y"},
      {"7 touch-down 1 2", "'touch-down' needs x and y"},
      {"7 touch-up -1 2 3", "needs a finger number"},
      {"7 key Enter", "unknown key 'Enter'"},
      {"7 keydown", "'keydown' needs a key name"},
      {"7 press 1 2 3", "unexpected '3'"},
      {"7 key Escape now", "unexpected 'now'"},
      {"7 focus-lost please", "unexpected 'please'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      InputScript::Parse(std::string("# header\n1 press 0 0\n") + c.line + "\n", "run.txt");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so this checks the
      // prefix.
      EXPECT_EQ(what.rfind("run.txt:3: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.why), std::string::npos) << what;
    }
  }
}

TEST(InputScript, LoadNamesTheFileAndQueuedEventsReachTheirFrame) {
  ScratchDir dir("input");
  dir.Write("bad.txt", "1 press 1 2\n2 wave\n");
  const std::string bad = (dir / "bad.txt").string();
  try {
    InputScript::Load(bad);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(bad + ":2: ", 0), 0u) << e.what();
  }
  // A path that does not exist and a device that never ends must both be refused, with the path
  // quoted in the message; reading the second to its end would never finish.
  for (const std::string& unreadable : {(dir / "missing.txt").string(), std::string("/dev/zero")}) {
    try {
      InputScript::Load(unreadable);
      ADD_FAILURE() << unreadable << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("'" + unreadable + "'"), std::string::npos) << e.what();
    }
  }
  // The last frame still has a frame for a tap's release.
  const InputScript last = InputScript::Parse("100000000 key A\n");
  // The key goes down on frame 100000000 and up on the next one, so the last frame may be one past
  // the highest number a script can state.
  EXPECT_EQ(last.LastFrame(), InputScript::kMaxFrame + 1);

  dir.Write("tap.txt", "2 press 10 20\n3 release 10 20\n4 key Space\n");
  InputScript script = InputScript::Load((dir / "tap.txt").string());
  Runtime world;
  std::vector<std::string> seen;
  // The loop runs one frame past the last event, the key release on frame 5, so an edge that was
  // repeated or came late would appear in the list.
  for (long frame = 1; frame <= 6; ++frame) {
    // A frame's events have to be queued before that frame runs, or they would be seen one frame
    // late.
    script.QueueFrame(frame, world.GetInput());
    world.Frame(1.0 / 60);
    if (Input::GetMouseButtonDown(0)) seen.push_back(std::to_string(frame) + " down");
    if (Input::GetMouseButtonUp(0)) seen.push_back(std::to_string(frame) + " up");
    if (Input::GetKeyDown(KeyCode::Space)) seen.push_back(std::to_string(frame) + " space");
    if (Input::GetKeyUp(KeyCode::Space)) seen.push_back(std::to_string(frame) + " space up");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2 down", "3 up", "4 space", "5 space up"}));
}

}  // namespace
}  // namespace engine::testing
