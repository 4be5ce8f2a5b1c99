#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  bool quiet = false;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  LogState& s = State();
  if (!s.quiet) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
  // Copy so a listener may remove itself.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) fn(level, text);
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

int Log::AddListener(Listener listener) {
  LogState& s = State();
  const int id = s.nextId++;
  s.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) { State().listeners.erase(id); }

LogCapture::LogCapture(bool quiet) : wasQuiet_(State().quiet) {
  id_ = Log::AddListener([this](LogLevel, const std::string& t) { lines_.push_back(t); });
  if (quiet) Log::SetQuiet(true);
}

LogCapture::~LogCapture() {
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
