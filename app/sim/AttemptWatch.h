#pragma once
// Watches one attempt at a level from outside, frame by frame, and fills its AttemptRecord: the
// units that come onto the merge board (restored, placed from the squad, bought), those that
// merge away before the fight and those lost in it, the enemies killed, the fight's length and
// the run's money as the end screen settles it. It reads the game and never changes it.

#include <string>
#include <vector>

#include "app/sim/AttemptRecord.h"
#include "engine/core/Object.h"

class BoardUnit;
class MergeChild;
namespace Kelvana {
class Gameplay;
}

namespace app::sim {

class AttemptWatch {
 public:
  /// Starts on a freshly opened gameplay scene, before its level is built.
  void Begin(const std::string& name);
  /// After each frame of the attempt.
  void Observe(Kelvana::Gameplay& g, long frame);
  /// Once the end screen has closed and the profile is settled.
  AttemptRecord Close(long frame);
  bool Ended() const { return record_.end != AttemptRecord::End::TimedOut; }
  AttemptRecord& Record() { return record_; }

 private:
  enum class Phase { Run, Placing, Shop, Fight, Over };
  struct Seen {
    engine::Ref<BoardUnit> unit;
    bool gone = false;
  };
  AttemptRecord record_;
  Phase phase_ = Phase::Run;
  long firstFrame_ = -1, fightFrame_ = -1, endFrame_ = -1;
  std::vector<Seen> units_;

  void Track(MergeChild& board);
  void StartFight(MergeChild& board, long frame);
};

}  // namespace app::sim
