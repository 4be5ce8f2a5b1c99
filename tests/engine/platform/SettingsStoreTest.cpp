// The settings store keeps the player's switches across runs, writes them at the end of the frame
// they change in, and never destroys a file it cannot read.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/platform/ScratchDir.h"

namespace engine::testing {
namespace {

// Exercises the global settings store against a real settings.json in a scratch folder. Each test
// changes values through SettingsStore, then looks at the file or starts a new run by setting the
// data path again, which makes the store forget its values and read from disk. Damage is planted
// straight into the folder, and the log shows what the store made of it. The store outlives a
// test, so TearDown writes out what is pending while the folder still exists, then reloads.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::SetPersistentDataPath(dir.Path().string()); }
  void TearDown() override {
    SettingsStore::Save();
    SettingsStore::Reload();
  }
  /// Reads the store again from disk, as a new run would.
  void Reopen() { Application::SetPersistentDataPath(dir.Path().string()); }

  ScratchDir dir{"settings"};
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopen) {
  EXPECT_EQ(SettingsStore::FilePath(), (dir / "settings.json").string());
  EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 1) << "defaults before the first run";
  SettingsStore::SetInt("Sfx", 0);
  SettingsStore::SetInt("Music", 1);
  SettingsStore::SetInt("AB_1.0", -7);
  ASSERT_TRUE(SettingsStore::Save());
  Reopen();
  EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 0);
  EXPECT_EQ(SettingsStore::GetInt("Music", 0), 1);
  EXPECT_EQ(SettingsStore::GetInt("AB_1.0"), -7);
  EXPECT_FALSE(SettingsStore::HasKey("Vibration"));

  SettingsStore::DeleteKey("Music");
  ASSERT_TRUE(SettingsStore::Save());
  Reopen();
  EXPECT_FALSE(SettingsStore::HasKey("Music"));
  EXPECT_TRUE(SettingsStore::HasKey("Sfx"));
  SettingsStore::DeleteAll();
  SettingsStore::Save();
  Reopen();
  EXPECT_FALSE(SettingsStore::HasKey("Sfx"));
  // DeleteAll followed by a save leaves the file in place, only without the keys.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"settings.json"}) << "no temporary files left";
}

TEST_F(SettingsStoreTest, AChangeIsWrittenAtTheEndOfItsFrame) {
  Runtime world;
  SettingsStore::SetInt("Vibration", 0);
  // SetInt alone changes memory only; the end of the frame below does the writing.
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
  world.Frame(1.0 / 60);
  const auto text = ReadWholeFile(dir / "settings.json");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"Vibration\""), std::string::npos);
}

TEST_F(SettingsStoreTest, ChangingTheFolderWritesPendingValuesToTheOldFolder) {
  ScratchDir other("settings-other");
  SettingsStore::SetInt("Music", 0);  // not saved yet
  Application::SetPersistentDataPath(other.Path().string());
  EXPECT_FALSE(SettingsStore::HasKey("Music")) << "the new folder has its own store";
  EXPECT_FALSE(std::filesystem::exists(other / "settings.json"));
  // Going back to the first folder shows where the value went: Music reads 0 from its file, not
  // the default 1.
  Reopen();
  EXPECT_EQ(SettingsStore::GetInt("Music", 1), 0);
}

TEST_F(SettingsStoreTest, ACorruptFileIsMovedAsideWithAnErrorAndDefaultsApply) {
  struct Case {
    std::string bytes;
    std::string why;  // in the error line
  };
  // Columns count from 1: the cut-short text has 9 characters, so its error is at column 10, where
  // the input ends. The value 1e999 starts at column 9, after the key, the colon and a space.
  const Case damaged[] = {
      {"{\"Sfx\": 0", "line 1, column 10"},  // cut short
      {"[0, 1]", "not an object"},
      {"{\"Sfx\": \"off\"}", "'Sfx'"},
      {"{\"Sfx\": 0.5}", "'Sfx'"},
      {"{\"Sfx\": 4294967297}", "'Sfx'"},   // would wrap to 1
      {"{\"Sfx\": -2147483649}", "'Sfx'"},  // would wrap to INT_MAX
      {"{\"Sfx\": 1e999}", "number out of range at line 1, column 9 (at /Sfx)"},
      {"", "line 1, column 1"},
      {std::string("\0\0\0\0", 4), "line 1, column 1"},
  };
  // Every damaged file is kept, each under its own name.
  std::vector<std::string> kept;
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.bytes);
    // The first copy has no number and the second ends in .1, so the nine cases run from
    // settings.json.bad to settings.json.bad.8.
    const std::string copy = kept.empty() ? "settings.json.bad" : "settings.json.bad." + std::to_string(kept.size());
    kept.push_back(c.bytes);
    // The round before ended with a save, so no pending value is left that could be written over
    // these bytes.
    dir.Write("settings.json", c.bytes);
    Reopen();
    // Capture starts after Reopen, so the single line counted below must come from GetInt: the
    // file is read on first use, not when the path is set.
    LogCapture log;
    EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("moved aside to '" + (dir / copy).string() + "'")) << log.Lines()[0];
    // The value alone proves little: 4294967297 wrapped to 1 would equal the default. The reason
    // in the log shows that the file was rejected.
    EXPECT_TRUE(log.Contains(c.why)) << log.Lines()[0];
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
    // The store works on: the next save writes a fresh, readable file.
    SettingsStore::SetInt("Sfx", 0);
    ASSERT_TRUE(SettingsStore::Save());
    Reopen();
    EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 0);
  }
  // Compared only after all rounds, so a later move that replaced an earlier copy would show.
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(ReadWholeFile(dir / (i == 0 ? std::string("settings.json.bad") : "settings.json.bad." + std::to_string(i))),
              kept[i]);
}

TEST_F(SettingsStoreTest, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver) {
  // Room for "settings.json" in the folder, none for "settings.json.bad".
  const auto deep = dir.DeepFolder(4081);
  const std::string bytes = "{\"Sfx\": 4294967297}";
  std::ofstream(deep / "settings.json", std::ios::binary) << bytes;
  Application::SetPersistentDataPath(deep.string());
  LogCapture log;
  EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 1);
  SettingsStore::SetInt("Sfx", 0);
  EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 0) << "the run goes on with its settings in memory";
  EXPECT_FALSE(SettingsStore::Save());
  // The one line comes from the failed move during GetInt; the refused Save adds none.
  ASSERT_EQ(log.Lines().size(), 1u) << "no write is even tried";
  EXPECT_TRUE(log.Contains("cannot be moved aside")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains((deep / "settings.json").string())) << log.Lines()[0];
  EXPECT_EQ(ReadWholeFile(deep / "settings.json"), bytes);
  // Leaves the deep folder, so that the Save in TearDown works on the ordinary one.
  Reopen();
}

TEST_F(SettingsStoreTest, AFileThatIsNoFileIsMovedAsideNotTakenForAFirstRun) {
  std::filesystem::create_directories(dir / "settings.json");
  LogCapture log;
  EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 1);
  EXPECT_TRUE(log.Contains("is a folder")) << (log.Lines().empty() ? "" : log.Lines()[0]);
  // The folder is moved whole, which frees the name for the save below.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json.bad"));
  SettingsStore::SetInt("Sfx", 0);
  EXPECT_TRUE(SettingsStore::Save());
}

TEST_F(SettingsStoreTest, AFailedSaveIsReportedAndTriedAgain) {
  SettingsStore::SetInt("Sfx", 0);
  // Must come after SetInt, when the store has already looked for its file. A folder found on
  // first use would be moved aside, as in the test above, and the save would then succeed.
  std::filesystem::create_directories(dir / "settings.json");  // in the way
  LogCapture log;
  EXPECT_FALSE(SettingsStore::Save());
  EXPECT_TRUE(log.Contains("Cannot save settings"));
  std::filesystem::remove(dir / "settings.json");
  EXPECT_TRUE(SettingsStore::Save()) << "the change is still pending";
  Reopen();
  EXPECT_EQ(SettingsStore::GetInt("Sfx", 1), 0);
}

}  // namespace
}  // namespace engine::testing
