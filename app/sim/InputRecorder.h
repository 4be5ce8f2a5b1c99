#pragma once
// Writes the events a run received as an input script (engine/input/InputScript.h), so that
// `--input` plays the same run again. Coordinates keep every bit of their float.

#include <string>

#include "engine/input/Input.h"

namespace app::sim {

class InputRecorder {
 public:
  /// Adds `event` on `frame` (frames count from 1).
  void Add(long frame, const engine::InputEvent& event);
  const std::string& Text() const { return text_; }
  /// Writes the script to `path`; throws std::runtime_error naming the file when it cannot.
  void Save(const std::string& path) const;

 private:
  std::string text_ = "# kelvana sim input\n";
};

}  // namespace app::sim
