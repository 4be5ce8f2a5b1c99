// `kelvana save show` and `kelvana save write`, run as the built executable.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "engine/platform/crypto/SaveCipher.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Outcome;
using testsupport::Quote;
using testsupport::Slurp;

// The pass phrase this build compiles in; `save` falls back to it without the environment.
const std::string kPass(kelvana_build::SavePassphrase);

// Gives each test a folder of its own, named after the process and the test, so runs side by side
// do not share files. Save builds one shell line and runs the built executable with it; File
// plants an input file and hands back its path already quoted for that line.
class SaveCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("kelvana-savecmd-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // Runs `kelvana save ARGS`, with the pass phrase in the environment when given and the text on
  // standard input when given.
  Outcome Save(const std::string& args, std::optional<std::string> passphrase = std::nullopt,
           std::optional<std::string> input = std::nullopt) {
    // With a pass phrase, the assignment holds for this one command. Without one, env -u also
    // removes a variable inherited from the caller's shell, so the run has to fall back to the
    // compiled-in phrase.
    std::string command = passphrase ? "KELVANA_SAVE_PASSPHRASE=" + Quote(*passphrase) + " "
                                     : std::string("env -u KELVANA_SAVE_PASSPHRASE ");
    command += Quote(KELVANA_KELVANA_EXE) + " save " + args;
    if (input) {
      // The stream is a temporary, closed at the end of this statement, so the text is written out
      // before the shell opens the file.
      std::ofstream(_dir / "stdin", std::ios::binary) << *input;
      command += " <" + Quote((_dir / "stdin").string());
    } else {
      // This input ends at once; without it, a command that reads standard input would wait on the
      // terminal.
      command += " </dev/null";
    }
    return testsupport::RunCommand(command, _dir / "stderr");
  }
  // Returns the path in shell quotes, ready to be joined into the arguments of Save; quoting it a
  // second time would break it.
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path path = _dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return Quote(path.string());
  }

  fs::path _dir;
};

// Parsed at the first call and kept for the whole run, so references into it stay valid. A vector
// file that is absent or lacks the key throws here.
const nlohmann::json& SaveVectors() {
  static const nlohmann::json vectors = [] {
    std::ifstream in(std::string(KELVANA_TEST_VECTORS_DIR) + "/rijndael256.json");
    return nlohmann::json::parse(in).at("save");
  }();
  return vectors;
}

}  // namespace

TEST_F(SaveCommandTest, ShowReadsEverySaveVector) {
  // With no vectors the loop below would pass without checking anything.
  ASSERT_FALSE(SaveVectors().empty());
  for (const auto& v : SaveVectors()) {
    SCOPED_TRACE(v.at("name").get<std::string>());
    const Outcome run = Save("show " + File("save.dat", v.at("base64")), v.at("passphrase").get<std::string>());
    EXPECT_EQ(run.exit, 0) << run.err;
    // show adds one line break of its own after the record.
    EXPECT_EQ(run.out, v.at("plaintext").get<std::string>() + "\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SaveCommandTest, WriteIsReadBackByShow) {
  const std::string record =
      R"({"nCoins":48000,"level":19,"playCount":4012,"firstTime":"07/01/2026 18:45:12","skins":["Boy","Ninja"],)"
      R"("currentSkin":1,"levelFireRate":3,"levelDmg":5,"listShotFinish":[{"indexSlot":1,"currentLevel":4}],)"
      R"("listTeammateFinish":[{"indexSlot":3,"currentLevel":2}],"shotCost":250,"meleeCost":175})";
  // The fixture creates just _dir, so write has to make the folder sub itself.
  const std::string path = Quote((_dir / "sub" / "save.dat").string());

  // Pretty-printed input is fine; the file holds the record as the game writes it.
  const Outcome write = Save("write " + path, std::nullopt, nlohmann::json::parse(record).dump(2) + "\n");
  ASSERT_EQ(write.exit, 0) << write.err;
  const std::string line = Slurp(_dir / "sub" / "save.dat");
  // The save is one unbroken line, without even a line break at its end.
  EXPECT_EQ(line.find_first_of("\r\n "), std::string::npos);
  // Decrypts with the cipher directly, so a mistake shared by write and show cannot cancel out.
  // Using kPass also proves that write took the compiled-in phrase.
  EXPECT_EQ(engine::crypto::DecryptSaveText(line, kPass).text, record);

  const Outcome show = Save("show " + path);
  EXPECT_EQ(show.exit, 0) << show.err;
  EXPECT_EQ(show.out, record + "\n");

  // Under another pass phrase from the environment.
  ASSERT_EQ(Save("write " + path, "another one", record).exit, 0);
  EXPECT_EQ(Save("show " + path, "another one").out, record + "\n");
  // Without the variable, show tries the compiled-in phrase, which does not fit the file just
  // rewritten, so it has to fail.
  EXPECT_EQ(Save("show " + path).exit, 1);
}

TEST_F(SaveCommandTest, ShowPrintsTheRecordAsTheGameHoldsIt) {
  // Level 0 and the empty skin list are there to be repaired, and the key "unknown" to be dropped.
  const std::string line = engine::crypto::EncryptSaveText(R"({"nCoins":3,"level":0,"skins":[],"unknown":true})", "p");
  const Outcome run = Save("show " + File("save.dat", line + "\n"), "p");
  EXPECT_EQ(run.exit, 0) << run.err;
  // Level 0 becomes 1, the empty list becomes Boy with index 0, and keys the input lacks come out
  // with their defaults, such as 100 for both costs. The line break added after the Base64 text
  // does no harm.
  EXPECT_EQ(run.out,
            R"({"nCoins":3,"level":1,"playCount":0,"firstTime":"","skins":["Boy"],"currentSkin":0,"levelFireRate":1,)"
            R"("levelDmg":1,"listShotFinish":[],"listTeammateFinish":[],"shotCost":100,"meleeCost":100})"
            "\n");
}

TEST_F(SaveCommandTest, ShowSaysInOneLineWhyAFileCannotBeRead) {
  const std::string good = SaveVectors().at(0).at("base64");
  struct Case {
    std::string name, file, reason;
  };
  // The file texts go into the shell line as they stand. 64 Base64 characters hold 48 bytes, fewer
  // than a save needs; dropping the last 4 characters keeps the Base64 valid but cuts the
  // encrypted part inside a block. Columns count from 1: five characters precede 1e999, so it
  // starts at column 6.
  const std::vector<Case> cases = {
      {"missing", Quote((_dir / "nothing-here.dat").string()), "missing"},
      {"not base64", File("a.dat", "{\"nCoins\":5}"), "not Base64"},
      {"too short", File("b.dat", good.substr(0, 64)), "too short"},
      {"damaged", File("c.dat", good.substr(0, good.size() - 4)), "wrong pass phrase or damaged"},
      {"not a record", File("d.dat", engine::crypto::EncryptSaveText("[1]", kPass)),
       "not a valid record (not a JSON object)"},
      {"number beyond a double", File("e.dat", engine::crypto::EncryptSaveText(R"({"x":1e999})", kPass)),
       "not a valid record (not JSON: number out of range at line 1, column 6 (at /x))"},
      {"a device", "/dev/zero", "not readable: is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Save("show " + c.file);
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The colon in front and the line break behind tie the reason to the end of the line, so a
    // longer message that merely contains it does not pass.
    EXPECT_NE(run.err.find(": " + c.reason + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kPass), std::string::npos);
  }
}

TEST_F(SaveCommandTest, WriteRefusesWhatIsNotARecordAndUsageErrorsExitTwo) {
  const Outcome bad = Save("write " + Quote((_dir / "save.dat").string()), std::nullopt, R"({"level":"x"})");
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find("not a valid record"), std::string::npos) << bad.err;
  // A refusal must leave no file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(_dir / "save.dat"));
  const Outcome huge = Save("write " + Quote((_dir / "save.dat").string()), std::nullopt, R"({"nCoins":1e999})");
  EXPECT_EQ(huge.exit, 1);
  EXPECT_NE(huge.err.find("not a valid record (not JSON: number out of range at line 1, column 11 (at /nCoins))"),
            std::string::npos)
      << huge.err;
  EXPECT_FALSE(fs::exists(_dir / "save.dat"));
  // An endless standard input ends with an error instead of exhausting memory.
  const Outcome endless = testsupport::RunCommand(
      Quote(KELVANA_KELVANA_EXE) + " save write " + Quote((_dir / "save.dat").string()) + " </dev/zero",
      _dir / "stderr");
  // The run above calls RunCommand itself because Save always adds its own redirection of standard
  // input.
  EXPECT_EQ(endless.exit, 1);
  EXPECT_NE(endless.err.find("larger than 16 MiB"), std::string::npos) << endless.err;
  EXPECT_FALSE(fs::exists(_dir / "save.dat"));

  // Exit code 2 stands for a bad command line, here no action, no file and one file too many; 1
  // stands for a run that failed at its work.
  EXPECT_EQ(Save("").exit, 2);
  EXPECT_EQ(Save("show").exit, 2);
  EXPECT_EQ(Save("show a b").exit, 2);
}

TEST_F(SaveCommandTest, WriteRefusesUnknownKeysNamingThem) {
  struct Case {
    std::string record, message;
  };
  // The key level is accepted at the top of a record but not inside a list entry, so the second
  // case shows that the two depths have separate key sets. The first message stops after playCount
  // and leaves the rest of the key list open.
  const std::vector<Case> cases = {
      {R"({"coins":5})", "unknown key 'coins' (accepted keys: nCoins, level, playCount,"},
      {R"({"nCoins":5,"listTeammateFinish":[{"indexSlot":1,"level":2}]})",
       "unknown key 'level' in listTeammateFinish[0] (accepted keys: indexSlot, currentLevel)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const Outcome run = Save("write " + Quote((_dir / "save.dat").string()), std::nullopt, c.record);
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(_dir / "save.dat"));
  }
}

TEST_F(SaveCommandTest, WriteReplacesOnlyARegularFile) {
  const std::string record = R"({"nCoins":5})";
  std::ofstream(_dir / "elsewhere.txt") << "keep me";
  // Writing through the link would change elsewhere.txt, whose text is compared after the loop.
  fs::create_symlink(_dir / "elsewhere.txt", _dir / "link.dat");
  // Opening a pipe for writing normally blocks until someone reads from it, so write has to look
  // at the kind of file before opening it.
  ASSERT_EQ(::mkfifo((_dir / "pipe.dat").c_str(), 0600), 0);
  fs::create_directories(_dir / "folder.dat");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"link.dat", "a symbolic link"}, {"pipe.dat", "a named pipe"}, {"folder.dat", "a folder"}};
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    const Outcome run = Save("write " + Quote((_dir / name).string()), std::nullopt, record);
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("exists and is " + kind + ", not a regular file"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_symlink(_dir / "link.dat"));
  EXPECT_EQ(Slurp(_dir / "elsewhere.txt"), "keep me");
  EXPECT_TRUE(fs::is_fifo(_dir / "pipe.dat"));
  EXPECT_TRUE(fs::is_directory(_dir / "folder.dat"));

  // A regular file is replaced, as the game replaces its own save.
  std::ofstream(_dir / "old.dat") << "old";
  EXPECT_EQ(Save("write " + Quote((_dir / "old.dat").string()), std::nullopt, record).exit, 0);
  // The text "old" is no valid save, so a successful show proves that the contents were replaced.
  EXPECT_EQ(Save("show " + Quote((_dir / "old.dat").string())).exit, 0);
}
