#pragma once
// Running the built kelvana executable from tests: shell quoting, whole-file reads, and one run
// with its exit code, standard output and standard error.

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

struct Outcome {
  int exit = -1;  // -1 when the process did not exit normally
  std::string out, err;
  long ErrLines() const { return std::count(err.begin(), err.end(), '\n'); }
};

/// `text` as one shell word.
inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// Runs the shell `command` with standard error sent to `errFile`, which is read back.
inline Outcome RunCommand(const std::string& command, const std::filesystem::path& errFile) {
  Outcome run;
  FILE* pipe = ::popen((command + " 2>" + Quote(errFile.string())).c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = Slurp(errFile);
  return run;
}

}  // namespace testsupport
