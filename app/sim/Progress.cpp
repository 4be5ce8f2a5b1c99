/*
 * Keeps a clamped count of work under one mutex and draws it as a text bar on a terminal.
 */
#include "app/sim/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace app::sim {

// A total of at least 1 keeps Draw from dividing by zero.
Progress::Progress(std::string label, long total)
    : label_(std::move(label)), total_(std::max(total, 1L)), enabled_(::isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { Done(); }

void Progress::Set(long done) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = std::min(done, total_);
  Draw(false);
}

void Progress::Add(long done) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ = std::min(done_ + done, total_);
  // Reaching the total forces a draw, so the throttle cannot swallow the full bar.
  Draw(done_ == total_);
}

void Progress::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

// Callers must already hold the mutex.
void Progress::Draw(bool force) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && shown_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  constexpr int kWidth = 30;
  // Rounds down: 50 of 200 gives 7 of 30 marks, and only finished work fills the bar.
  const int filled = static_cast<int>(kWidth * done_ / total_);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\r%s [%s] %ld/%ld", label_.c_str(), bar.c_str(), done_, total_);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace app::sim
