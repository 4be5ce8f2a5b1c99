// The player's files are replaced atomically: a temporary file beside the target, renamed over
// it, and never left behind, whether the write works or fails.

#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "tests/engine/platform/ScratchDir.h"

namespace engine::testing {
namespace {

TEST(Files, AtomicWritesReplaceTheFileAndLeaveNoTemporaryFile) {
  ScratchDir dir("files");
  const auto target = dir / "nested/save.dat";
  const std::string binary("line\n\0\xff end", 11);
  for (const std::string& data : {std::string("first version, rather long"), std::string("v2"), binary}) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, data, &error)) << error;
    EXPECT_EQ(ReadWholeFile(target), data);
    EXPECT_EQ(dir.List("nested"), std::vector<std::string>{"save.dat"});
  }
  ASSERT_TRUE(WriteFileAtomically(target, ""));
  EXPECT_EQ(ReadWholeFile(target), "");
}

TEST(Files, AFailedWriteSaysWhyKeepsTheOldFileAndLeavesNoTemporaryFile) {
  ScratchDir dir("files");
  dir.Write("blocker", "a plain file");
  std::filesystem::create_directories(dir / "occupied");  // a folder where the file should go
  struct Case {
    std::string target;
    std::vector<std::string> entriesAfter;
  };
  const Case cases[] = {
      {"blocker/settings.json", {"blocker", "occupied"}},  // its folder is a file
      {"occupied", {"blocker", "occupied"}},               // the rename cannot replace a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / c.target, "new", &error));
    EXPECT_NE(error.find((dir / c.target).string()), std::string::npos) << error;
    EXPECT_EQ(dir.List(), c.entriesAfter);
  }
  EXPECT_EQ(ReadWholeFile(dir / "blocker"), "a plain file");
}

TEST(Files, ReadingAMissingFileGivesNothingAndMoveAsideReplacesAnOlderCopy) {
  ScratchDir dir("files");
  EXPECT_EQ(ReadWholeFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir.Path()), std::nullopt) << "a folder is not a file";
  dir.Write("settings.json.bad", "older damage");
  dir.Write("settings.json", "new damage");
  EXPECT_EQ(MoveAside(dir / "settings.json"), dir / "settings.json.bad");
  EXPECT_EQ(ReadWholeFile(dir / "settings.json.bad"), "new damage");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"settings.json.bad"});
  EXPECT_EQ(MoveAside(dir / "settings.json"), std::filesystem::path{}) << "nothing to move";
}

}  // namespace
}  // namespace engine::testing
