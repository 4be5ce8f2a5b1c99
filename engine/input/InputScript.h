#pragma once
// Scripted input for tests and `--input FILE`: a small text format, one event a line.
//
//   # comment
//   <frame> press <x> <y>            mouse button down at x, y (the pointer id is -1)
//   <frame> move <x> <y>             mouse moves (drags while pressed)
//   <frame> release <x> <y>          mouse button up
//   <frame> touch-down <finger> <x> <y>   | touch-move ... | touch-up ...
//   <frame> key <Name>               key goes down on that frame and up on the next
//   <frame> keydown <Name> | keyup <Name>
//   <frame> focus-lost
//   <frame> type <text>              types the rest of the line after one space, as it stands
//                                    (a '#' there is typed too; no comment can follow)
//
// Frames count from 1 (the first frame of the run) up to kMaxFrame (about 19 days at 60 frames a
// second; a tap on the last frame still has a frame for its release). Coordinates are screen pixels, origin at the
// lower-left corner, y up. Key names: Escape, R, Space, F12, Return, Backspace, Left, Right, Up,
// Down, A, D, S, W.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class InputScript {
 public:
  static constexpr long kMaxFrame = 100'000'000;

  struct Entry {
    long frame;
    InputEvent event;
  };
  /// Parses script text; errors name `sourceName` and the line.
  static InputScript Parse(const std::string& text, const std::string& sourceName = "input");
  static InputScript Load(const std::string& path);
  /// Queues the events of `frame` into `input`.
  void QueueFrame(long frame, Input& input);
  const std::vector<Entry>& Entries() const { return entries_; }
  long LastFrame() const { return entries_.empty() ? 0 : entries_.back().frame; }

 private:
  std::vector<Entry> entries_;  // sorted by frame, stable
  size_t next_ = 0;
};

}  // namespace engine
