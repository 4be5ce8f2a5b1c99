/*
 * Schedules messages back to back by fixing each one's start and end when it is queued, so nothing
 * has to tick. Reads of the queue first call Now(), which drops expired messages, and then look at
 * the front. The queue, the history and the last clock reading share one state.
 */
#include "engine/ui/Toast.h"

#include <algorithm>
#include <deque>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct Message {
  std::string text;
  double start;
  double end;
};

struct ToastState {
  std::deque<Message> queue;
  std::vector<std::string> history;
  double lastSeen = 0;
};

ToastState& S() { return RunLocal<ToastState>(); }

// Drops what has been on screen long enough. A clock that went back means a new World, a new
// run: what was queued in the old one is not shown in it.
double Now() {
  ToastState& s = S();
  const double now = World::HasCurrent() ? World::Current().GetTime().realtimeSinceStartup : 0.0;
  // Without a World the clock reads 0, which also counts as going back; the history survives
  // either way.
  if (now < s.lastSeen) s.queue.clear();
  s.lastSeen = now;
  while (!s.queue.empty() && s.queue.front().end <= now) s.queue.pop_front();
  return now;
}

}  // namespace

void Toast::Show(const std::string& text, Length length) {
  ToastState& s = S();
  const double now = Now();
  // A short message shown at 10 ends at 12, so a long one queued at 11 runs from 12 to 15.5.
  const double start = s.queue.empty() ? now : std::max(now, s.queue.back().end);
  s.queue.push_back({text, start, start + (length == Length::Long ? LongSeconds : ShortSeconds)});
  s.history.push_back(text);
  Log::Info("Toast: " + text);
}

std::optional<std::string> Toast::Current() {
  const double now = Now();
  const auto& q = S().queue;
  if (q.empty() || q.front().start > now) return std::nullopt;
  return q.front().text;
}

bool Toast::Current(std::string& out) {
  const double now = Now();
  const auto& q = S().queue;
  if (q.empty() || q.front().start > now) return false;
  out = q.front().text;
  return true;
}

double Toast::CurrentTimeLeft() {
  const double now = Now();
  const auto& q = S().queue;
  if (q.empty() || q.front().start > now) return 0;
  return q.front().end - now;
}

std::vector<std::string> Toast::Queued() {
  // Called only to drop expired messages before the copy.
  Now();
  std::vector<std::string> out;
  for (const Message& m : S().queue) out.push_back(m.text);
  return out;
}

// The live list: a later Show or Clear changes it under the caller.
const std::vector<std::string>& Toast::History() { return S().history; }

void Toast::Clear() { S() = ToastState{}; }

}  // namespace engine
