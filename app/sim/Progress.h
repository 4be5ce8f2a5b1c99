#pragma once
// Progress of long simulations on standard error: a bar redrawn in place when standard error is a
// terminal, nothing otherwise (pipes and logs keep only the results). Safe to call from several
// threads.

#include <chrono>
#include <mutex>
#include <string>

namespace app::sim {

class Progress {
 public:
  /// `total` units of work (frames, runs) under `label`.
  Progress(std::string label, long total);
  ~Progress();
  /// Sets the work done so far (redrawn at most ten times a second).
  void Set(long done);
  /// Adds to the work done.
  void Add(long done);
  /// Clears the bar.
  void Done();

 private:
  void Draw(bool force);
  std::mutex mutex_;
  std::string label_;
  long total_, done_ = 0;
  bool shown_ = false, enabled_;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace app::sim
