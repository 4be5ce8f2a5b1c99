// The player's files are replaced atomically: a temporary file beside the target, renamed over
// it, and never left behind, whether the write works or fails.

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(Files, OnlyRegularFilesOfASaneSizeAreRead) {
  ScratchDir dir("files");
  dir.Write("small", "bytes");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // no writer: reading would wait forever
  // Sparse, so the test stays quick: the size is what counts.
  dir.Write("limit", "");
  dir.Write("huge", "");
  std::filesystem::resize_file(dir / "limit", kMaxReadBytes);
  std::filesystem::resize_file(dir / "huge", kMaxReadBytes + 1);
  struct Case {
    std::filesystem::path path;
    std::string error;  // empty: readable
  };
  const Case cases[] = {
      {dir / "small", ""},
      {dir / "limit", ""},
      {dir / "missing", "No such file or directory"},
      {dir.Path(), "is a folder, not a file"},
      {"/dev/zero", "is not a regular file"},
      {dir / "pipe", "is not a regular file"},
      {dir / "huge", "is larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    const auto text = ReadWholeFile(c.path, &error);
    EXPECT_EQ(text.has_value(), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (text) {
      EXPECT_EQ(text->size(), std::filesystem::file_size(c.path));
    }
  }
}

TEST(Files, MoveAsideKeepsEveryDamagedCopyUnderItsOwnName) {
  ScratchDir dir("files");
  dir.Write("settings.json.bad.1", "a copy kept by hand");
  for (const char* damage : {"first damage", "second damage", "third damage"}) {
    dir.Write("settings.json", damage);
    EXPECT_NE(MoveAside(dir / "settings.json"), std::filesystem::path{}) << damage;
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"settings.json.bad", "settings.json.bad.1", "settings.json.bad.2",
                                                  "settings.json.bad.3"}));
  EXPECT_EQ(ReadWholeFile(dir / "settings.json.bad"), "first damage");
  EXPECT_EQ(ReadWholeFile(dir / "settings.json.bad.1"), "a copy kept by hand");
  EXPECT_EQ(ReadWholeFile(dir / "settings.json.bad.2"), "second damage");
  EXPECT_EQ(ReadWholeFile(dir / "settings.json.bad.3"), "third damage");

  EXPECT_EQ(MoveAside(dir / "settings.json"), std::filesystem::path{}) << "nothing to move";
  // A name with no room for the suffix cannot be moved: it stays where it is.
  const std::string longName(253, 'n');
  dir.Write(longName, "kept");
  EXPECT_EQ(MoveAside(dir / longName), std::filesystem::path{});
  EXPECT_EQ(ReadWholeFile(dir / longName), "kept");
}

}  // namespace
}  // namespace engine::testing
