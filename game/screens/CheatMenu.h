#pragma once
// The testers' hidden menu: restart, previous and next level, a level list and an experiment
// switch. Its canvas starts disabled and is enabled for the rest of the run by ten presses in the
// build's corner order (when the service config allows cheats). A press outside the expected
// corner starts the count again, and does not itself count as the first press.
//
// Corners are judged on a reference screen 1080 units wide (both coordinates scaled by 1080 /
// the canvas's pixel width, origin bottom left): left x < 100, right x > 980, bottom y < 100,
// top y > 1820. Every jump goes through a fresh gameplay scene with a fresh home screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/screens/ExperimentSelector.h"
#include "game/screens/LevelSelector.h"
#include "game/shell/Singleton.h"

namespace Kelvana {

class CheatMenu : public Singleton<CheatMenu> {
 public:
  enum class Corner { None, TopLeft, TopRight, BottomLeft, BottomRight };
  static constexpr int kSequenceLength = 10;
  using Sequence = std::array<Corner, kSequenceLength>;

  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Button> restartButton, prevButton, nextButton, levelButton, experimentButton;
  engine::Ref<LevelSelector> levelSelector;
  engine::Ref<ExperimentSelector> experimentSelector;

  void Start() override;
  void Update() override;

  std::int32_t Counter() const { return _counter; }
  /// The corner of a press at `screen` on a canvas `pixelWidth` pixels wide.
  static Corner Classify(const engine::Vector2& screen, float pixelWidth);
  /// The build's unlock order; none (logged once) when the setting does not name ten corners.
  static const std::optional<Sequence>& UnlockSequence();
  /// Reads a comma-separated list of ten corner names (TopLeft, TopRight, BottomLeft,
  /// BottomRight); throws std::invalid_argument naming the wrong entry.
  static Sequence ParseSequence(const std::string& text);

 private:
  std::int32_t _counter = 0;
};

}  // namespace Kelvana
