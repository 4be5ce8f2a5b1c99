#include "engine/core/Log.h"

#include <cstdio>
#include <map>

#include "engine/core/RunState.h"

namespace engine {
namespace {
// Each run has its own listeners and its own quiet switch.
struct LogState {
  bool quiet = false;
  int nextId = 1;
  long lines = 0;
  std::map<int, Log::Listener> listeners;
};
LogState& State() { return RunLocal<LogState>(); }
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  // Outside any run (the command-line tools) a line only goes to standard error.
  RunState* run = RunState::TryCurrent();
  LogState* s = run ? &run->Local<LogState>() : nullptr;
  if (!s || !s->quiet) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
  if (!s) return;
  ++s->lines;
  // Copy so a listener may remove itself.
  auto listeners = s->listeners;
  for (auto& [id, fn] : listeners) fn(level, text);
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

long Log::LineCount() {
  RunState* run = RunState::TryCurrent();
  return run ? run->Local<LogState>().lines : 0;
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  const int id = s.nextId++;
  s.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  if (RunState* run = RunState::TryCurrent()) run->Local<LogState>().listeners.erase(id);
}

LogCapture::LogCapture(bool quiet) : wasQuiet_(State().quiet), run_(RunState::TryCurrent()) {
  id_ = Log::AddListener([this](LogLevel, const std::string& t) { lines_.push_back(t); });
  if (quiet) Log::SetQuiet(true);
}

LogCapture::~LogCapture() {
  // A capture that outlived its run has nothing left to undo.
  if (RunState::TryCurrent() != run_) return;
  Log::RemoveListener(id_);
  Log::SetQuiet(wasQuiet_);
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

size_t LogCapture::Count(const std::string& text) const {
  size_t n = 0;
  for (const auto& l : lines_) n += l.find(text) != std::string::npos;
  return n;
}

}  // namespace engine
