#pragma once
// The platform log: plain text lines, to standard error and to the current run's listeners (tests,
// the console). Outside any run a line goes to standard error only.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(const std::string& text) { Write(LogLevel::Info, text); }
  static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  static void Error(const std::string& text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, const std::string& text);
  /// Silences standard error (listeners still hear every line).
  static void SetQuiet(bool quiet);
  using Listener = std::function<void(LogLevel, const std::string&)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  /// Lines written in the current run so far.
  static long LineCount();
};

class RunState;

/// Records every log line of the current run while it lives (for tests); made inside a run.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  const std::vector<std::string>& Lines() const { return lines_; }
  /// True if any line contains `text`.
  bool Contains(const std::string& text) const;
  size_t Count(const std::string& text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int id_;
  bool wasQuiet_;
  RunState* run_;
};

}  // namespace engine
