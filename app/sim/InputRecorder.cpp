/*
 * Collects mouse events as lines of text in memory, and touches the disk only when Save is called.
 */
#include "app/sim/InputRecorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace app::sim {

void InputRecorder::Add(long frame, const engine::InputEvent& event) {
  using Type = engine::InputEvent::Type;
  const char* verb = nullptr;
  switch (event.type) {
    case Type::MouseDown: verb = "press"; break;
    case Type::MouseMove: verb = "move"; break;
    case Type::MouseUp: verb = "release"; break;
    default: return;  // the bots use the mouse only
  }
  // Nine significant digits are enough to restore any float exactly. A press on frame 12 at (270,
  // 480.5) becomes "12 press 270 480.5".
  char line[96];
  std::snprintf(line, sizeof line, "%ld %s %.9g %.9g\n", frame, verb, event.position.x, event.position.y);
  text_ += line;
}

void InputRecorder::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write the input script '" + path + "': " + std::strerror(errno));
  out << text_;
  // Flushed before the check, because a write that fails may only show once the buffer is emptied.
  out.flush();
  if (!out) throw std::runtime_error("cannot write the input script '" + path + "'");
}

}  // namespace app::sim
