// The kelvana command line, run as the built executable: exit codes (0 done, 1 a failure said in
// one line, 2 bad usage), plain messages for bad option values, and the checks before a run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Outcome;
using testsupport::Quote;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time apart: process 4321
    // running EveryCommandPrintsHelp works in kelvana-cli-4321-EveryCommandPrintsHelp.
    _dir = fs::temp_directory_path() / ("kelvana-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a killed run may already be here.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // Runs `kelvana ARGS` without a display and with nothing on standard input.
  Outcome Run(const std::string& args) {
    // The passphrase variable is dropped as well, so the outcome does not depend on the shell that
    // started the tests.
    return testsupport::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u KELVANA_SAVE_PASSPHRASE " +
                                       Quote(KELVANA_KELVANA_EXE) + " " + args + " </dev/null",
                                   _dir / "stderr");
  }
  // Quoted for the shell, so fit for command lines only; file checks use `_dir / name`, where
  // quotes would become part of the name.
  std::string Path(const std::string& name) const { return Quote((_dir / name).string()); }
  // SetUp does not create this folder, so its presence after a run shows that the program made it.
  std::string DataDir() const { return "--data-dir " + Path("data"); }

  fs::path _dir;
};

}  // namespace

TEST_F(CommandLineTest, PlayBootsIntoTheGameplaySceneAndRunsTheLevel) {
  // The boot opens the gameplay screen once it has completed, and the level plays from there.
  const Outcome run = Run("play --headless --frames 600 " + DataDir());
  EXPECT_EQ(run.exit, 0) << run.err;
  // Exit code 0 says only that the run ended without a failure; this log line shows that the boot
  // got as far as asking for the gameplay scene.
  EXPECT_NE(run.err.find("SceneManager: OpenScene Gameplay"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("is not registered (registered scenes: "), std::string::npos) << run.err;

  // A scene asked for by name is reached as soon as it is built.
  const Outcome showcase = Run("play --headless --frames 30 --scene EngineShowcase " + DataDir());
  EXPECT_EQ(showcase.exit, 0) << showcase.err;
}

TEST_F(CommandLineTest, AnUnusableDataFolderIsOneLineAndExitOne) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(_dir / "plain-file") << "x";
  ::mkdir((_dir / "locked").c_str(), 0500);
  // "plain-file/below" needs a folder where a regular file stands, so creating it fails even for
  // root.
  std::vector<std::pair<std::string, std::string>> cases = {{"plain-file", "it exists and is not a folder"},
                                                            {"plain-file/below", "cannot be created"}};
  // Mode 0500 lets the owner list and enter "locked" but create nothing in it.
  if (::geteuid() != 0) cases.push_back({"locked", "it is not writable"});  // root writes anywhere
  for (const auto& [folder, reason] : cases) {
    SCOPED_TRACE(folder);
    const Outcome run = Run("play --headless --frames 2 --scene EngineShowcase --data-dir " + Path(folder));
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.ErrLines(), 1) << run.err;
    EXPECT_NE(run.err.find("the data folder '" + (_dir / folder).string() + "'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  }
  // A refused run must not have replaced the file with a folder.
  EXPECT_TRUE(fs::is_regular_file(_dir / "plain-file"));
}

TEST_F(CommandLineTest, BadOptionValuesAreUsageErrorsInPlainWords) {
  // Ends just before the offending value, so a case can append it in quotes, or leave it off and
  // check the rule alone.
  const std::string whole1 = "must be a whole number \xE2\x89\xA5 1, not ";
  const std::string size = "must be WxH with each side a whole number from 1 to 8192";
  const std::string shot = "shot --out " + Path("x.png") + " ";
  // Each pair holds the arguments and a text the error output must contain. Several values sit
  // just past a limit: 4294967296 is one more than 32 unsigned bits hold, and 99999999999999999999
  // does not fit in 64 bits, so neither may wrap round to an accepted number.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"play --headless --frames -1", "--frames: " + whole1 + "'-1'"},
      {"play --headless --frames abc", "--frames: " + whole1 + "'abc'"},
      {"play --headless --frames 1.5", "--frames: " + whole1 + "'1.5'"},
      {"play --headless --frames 99999999999999999999", "--frames: " + whole1},
      {"play --headless --seed -1", "--seed: must be a whole number from 0 to 4294967295, not '-1'"},
      {"play --headless --seed 4294967296", "--seed: must be a whole number from 0 to 4294967295"},
      {"play --window 12", "--window: " + size},
      {"play --window 0x960", "--window: " + size},
      {"play --window 540x960x", "--window: " + size},
      {"play --scene NoSuchScene", "--scene: no scene asset named 'NoSuchScene' (registered scenes: "},
      {shot + "--frames 0", "--frames: " + whole1 + "'0'"},
      {shot + "--seed x", "--seed: must be a whole number from 0 to 4294967295"},
      {shot + "--size 9000x10", "--size: " + size},
      {shot + "--size 1080", "--size: " + size},
      {shot + "--samples 17", "--samples: must be a whole number from 0 to 16, not '17'"},
      {shot + "--scene NoSuchScene", "(registered scenes: "},
      {"levels --bogus", "--bogus"},
      {"save write", "FILE is required"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    // rfind with position 0 tests for a prefix. Only play and shot get the data folder option; the
    // other commands run with their arguments unchanged.
    const bool runs = args.rfind("play", 0) == 0 || args.rfind("shot", 0) == 0;
    const Outcome run = Run(runs ? args + " " + DataDir() : args);
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // The limit, in bytes, fails a message that brings the whole help text or a long log with it.
    EXPECT_LT(run.err.size(), 400u) << run.err;
  }
  EXPECT_FALSE(fs::exists(_dir / "x.png"));
  EXPECT_FALSE(fs::exists(_dir / "data"));  // nothing ran
}

TEST_F(CommandLineTest, EveryCommandPrintsHelp) {
  // The empty name asks the program itself for help, without a command.
  for (const char* command : {"", "play", "shot", "save", "save show", "save write", "levels"}) {
    SCOPED_TRACE(command);
    const Outcome run = Run(std::string(command) + " --help");
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
  }
  EXPECT_NE(Run("save write --help").out.find("Accepted keys: nCoins, level,"), std::string::npos);
}

TEST_F(CommandLineTest, LevelsCountsLinesFromTheFirstLineOfTheFile) {
  std::ofstream(_dir / "no-level.csv") << "Name\nA\nB\n";
  const Outcome run = Run("levels --csv " + Path("no-level.csv"));
  EXPECT_EQ(run.exit, 1);
  // Compares the whole error output, final newline included, so any extra line fails the test.
  EXPECT_EQ(run.err, "kelvana levels: " + (_dir / "no-level.csv").string() + ":1: the header has no \"Level\" column\n");
}
