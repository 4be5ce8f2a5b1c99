// `kelvana levels check` through the executable, as a developer runs it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "game/level/LevelFixture.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the command could not be started or did not exit normally, so it matches
// neither 0 nor 1.
struct Result {
  int code = -1;
  std::string out;
};

// The arguments go into a shell command as they are, so callers quote their paths. Error output is
// dropped, and the result holds standard output only.
Result RunCheck(const std::string& args) {
  const std::string command = std::string("'") + KELVANA_KELVANA_EXE + "' levels check " + args + " 2>/dev/null";
  Result r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  // pclose returns a wait status, from which the exit code must be extracted.
  const int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(LevelsCheckCommand, TheShippedLevelsPass) {
  const Result r = RunCheck("");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");
}

TEST(LevelsCheckCommand, ABrokenLevelFailsNamingTheFileAndThePlace) {
  const fs::path dir = fs::temp_directory_path() / ("kelvana-levels-check-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto level = leveltest::GoodLevel();
  level["pieces"][1]["hp"] = "lots";
  const fs::path broken = dir / "Broken.json";
  std::ofstream(broken) << level.dump(2);
  const fs::path good = dir / "Good.json";
  std::ofstream(good) << leveltest::GoodLevel().dump(2);

  const Result r = RunCheck("'" + good.string() + "' '" + broken.string() + "'");
  EXPECT_EQ(r.code, 1);
  // Both files are checked, but only the broken one is printed. The exact comparison also fails on
  // extra lines.
  EXPECT_EQ(r.out, broken.string() + ":/pieces/1/hp: must be a finite number\n");
  EXPECT_EQ(RunCheck("'" + good.string() + "'").code, 0);
  fs::remove_all(dir);
}

}  // namespace
