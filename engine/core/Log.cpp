#include "engine/core/Log.h"

#include <cstdio>
#include <map>

#include "engine/core/RunState.h"

namespace engine {
namespace {
// Each run has its own listeners and its own quiet switch.
struct LogState {
  struct Entry {
    Log::Listener fn;
    bool removed = false;  // removed while a line was being written; erased once it is done
  };
  bool quiet = false;
  int nextId = 1;
  long lines = 0;
  int writing = 0;  // lines being written (a listener may write one itself)
  bool pendingRemoval = false;
  std::map<int, Entry> listeners;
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
  // No copy of the listeners per line (lines are written during frames that must not allocate):
  // the map's nodes stay put while listeners are added, and removal waits until no line is being
  // written. A listener added by a listener hears the next line, not this one.
  const int last = s->nextId - 1;
  ++s->writing;
  for (auto it = s->listeners.begin(); it != s->listeners.end() && it->first <= last; ++it)
    if (!it->second.removed) it->second.fn(level, text);
  if (--s->writing == 0 && s->pendingRemoval) {
    std::erase_if(s->listeners, [](const auto& entry) { return entry.second.removed; });
    s->pendingRemoval = false;
  }
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

long Log::LineCount() {
  RunState* run = RunState::TryCurrent();
  return run ? run->Local<LogState>().lines : 0;
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  const int id = s.nextId++;
  s.listeners[id] = LogState::Entry{std::move(listener)};
  return id;
}

void Log::RemoveListener(int id) {
  RunState* run = RunState::TryCurrent();
  if (!run) return;
  LogState& s = run->Local<LogState>();
  auto it = s.listeners.find(id);
  if (it == s.listeners.end()) return;
  if (s.writing == 0) {
    s.listeners.erase(it);
  } else {
    it->second.removed = true;
    s.pendingRemoval = true;
  }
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
