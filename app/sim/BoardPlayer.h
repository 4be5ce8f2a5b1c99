#pragma once
// The bots' player at the merge board, once the squad stands on it: it buys shooters and melee
// units while the run's money pays for them (taps on the shop's coin buttons, never the video
// ones), drags each unit onto an equal one of its kind (press on the unit, moves, release over
// its partner: the pointer routing does the rest), and starts the fight when there is nothing
// left to buy or merge. Like every bot it only moves the finger.

#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

class BoardUnit;
namespace Kelvana {
class Gameplay;
class HomeUI;
}

namespace app::sim {

class Finger;

class BoardPlayer {
 public:
  /// Decides this frame's finger events at the finish; false when the board wants nothing (no
  /// board or shop here, or the fight is on), so the caller may look at the screens.
  bool Drive(Finger& finger, Kelvana::Gameplay& g);

 private:
  static constexpr int kDragSteps = 10;
  static constexpr int kSettle = 12;  // frames for a drop's contacts and tweens to land
  engine::Ref<BoardUnit> held_, onto_;
  // Pairs dragged once already: a drop that did not merge is not tried again.
  std::vector<std::pair<engine::Ref<BoardUnit>, engine::Ref<BoardUnit>>> tried_;
  engine::Vector2 from_{}, to_{};
  int dragStep_ = 0, wait_ = 0;
  bool fightStarted_ = false;

  bool Tried(const BoardUnit* a, const BoardUnit* b) const;
  template <class U>
  bool FindPair(const std::vector<engine::Ref<U>>& list);
  bool StartDrag(Finger& finger);
  bool DragOn(Finger& finger);
  bool Buy(Finger& finger, const Kelvana::HomeUI& home);
};

}  // namespace app::sim
