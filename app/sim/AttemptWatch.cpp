/*
 * Follows one attempt frame by frame and fills an AttemptRecord from what the game shows. Begin
 * resets the state, Observe is fed each frame and moves the phase forward from Run through
 * Placing, Shop and Fight to Over, and Close adds the final profile and save file figures. Track
 * compares the board with the units seen so far, and the current phase decides how a change
 * counts: a new unit is a placement or a purchase, a vanished one a merge. Phases can be skipped,
 * since a win or loss leads to Over from anywhere.
 */
#include "app/sim/AttemptWatch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "game/finish/BoardUnit.h"
#include "game/finish/CharFinish1.h"
#include "game/finish/FinishController.h"
#include "game/finish/MergeChild.h"
#include "game/finish/TeammateController.h"
#include "game/level/Gameplay.h"
#include "game/level/Level.h"
#include "game/runner/PlayerController.h"
#include "game/screens/WinUI.h"
#include "game/services/Profile.h"

namespace app::sim {
namespace {

// Turns frame counts into seconds, so it has to match the step the simulation runs at.
constexpr double kFrame = 1.0 / 60.0;

// The board is looked up on the finish controller's own object; null while there is no such
// controller, which callers must allow for.
MergeChild* BoardOf(Kelvana::Gameplay& g) {
  FinishController* fc = g.finishController.Get();
  return fc ? fc->gameObject()->GetComponent<MergeChild>() : nullptr;
}

bool Standing(const BoardUnit* u) { return u && u->gameObject()->ActiveInHierarchy(); }

int64_t LiveEnemies() {
  const Kelvana::Level* level = Kelvana::Level::Instance();
  if (!level) return 0;
  return std::count_if(level->listEnemy.begin(), level->listEnemy.end(),
                       [](const engine::Ref<engine::Transform>& t) { return t && t->gameObject()->ActiveInHierarchy(); });
}

}  // namespace

const char* ToString(AttemptRecord::End end) {
  switch (end) {
    case AttemptRecord::End::Won: return "won";
    case AttemptRecord::End::Lost: return "lost";
    case AttemptRecord::End::TimedOut: return "timed out";
  }
  return "timed out";
}

void AttemptWatch::Begin(const std::string& name) {
  // A fresh record says TimedOut, which stands unless Observe sees a win or a loss.
  record_ = AttemptRecord{};
  record_.name = name;
  record_.level = Kelvana::Profile::Level();
  record_.coinsBefore = Kelvana::Profile::CoinAmount();
  phase_ = Phase::Run;
  // -1 means not reached yet; Observe and Close test for it, as frame 0 is a valid frame.
  firstFrame_ = fightFrame_ = endFrame_ = -1;
  units_.clear();
}

void AttemptWatch::Observe(Kelvana::Gameplay& g, long frame) {
  if (firstFrame_ < 0) firstFrame_ = frame;
  using State = Kelvana::Gameplay::State;
  const State state = g.CurrentState();
  MergeChild* board = BoardOf(g);
  // Runs once, on the first frame that shows a result, and comes before the switch so that the
  // Over case already reads the run's money in that same frame.
  if (phase_ != Phase::Over && (state == State::Win || state == State::Lose)) {
    if (phase_ == Phase::Fight && board) {
      int64_t standing = 0;
      for (const Seen& s : units_) standing += Standing(s.unit.Get()) ? 1 : 0;
      // Losses are the difference from the counts StartFight took: 7 units then and 4 standing now
      // gives 3 lost. Without a fight these figures stay 0.
      record_.unitsLost = record_.boardUnits - standing;
      record_.enemiesLost = record_.enemies - LiveEnemies();
      record_.fightSeconds = static_cast<double>(frame - fightFrame_) * kFrame;
    }
    record_.end = state == State::Win ? AttemptRecord::End::Won : AttemptRecord::End::Lost;
    endFrame_ = frame;
    phase_ = Phase::Over;
  }
  switch (phase_) {
    case Phase::Run:
      if (board) Track(*board);  // restored units: neither placed nor bought
      if (state == State::Goal) phase_ = Phase::Placing;
      return;
    case Phase::Placing:
    case Phase::Shop:
      if (!board) return;
      Track(*board);
      // Tested after Track, so units that appear in the very frame dragging opens still count as
      // placed, not bought. The switch is one way: dragging being disabled later does not return
      // to Placing.
      if (phase_ == Phase::Placing && MergeChild::canDrag()) phase_ = Phase::Shop;
      if (const PlayerController* runner = g.playerController.Get(); runner && runner->charIsAttack)
        StartFight(*board, frame);
      return;
    case Phase::Fight: return;
    case Phase::Over:
      // The end screen settles the run's money and zeroes it; the last figures before are kept.
      if (Kelvana::Gameplay::CoinsEarned() != 0 || Kelvana::Gameplay::CoinsLost() != 0) {
        record_.earned = Kelvana::Gameplay::CoinsEarned();
        record_.spent = Kelvana::Gameplay::CoinsLost();
      }
      // A gift of 0 means not recorded yet, so the scene is searched each frame only until the
      // chest has been paid.
      if (record_.end == AttemptRecord::End::Won && record_.gift == 0)
        if (const auto* win = engine::Runtime::Current().FindObjectOfType<Kelvana::WinUI>(); win && win->GiftPaid())
          record_.gift = Kelvana::WinUI::kGiftCoins;
      return;
  }
}

void AttemptWatch::Track(MergeChild& board) {
  for (Seen& s : units_)
    if (!s.gone && !Standing(s.unit.Get())) {
      // The flag keeps a vanished unit from being counted again next frame. Its entry stays in the
      // list, so the same unit showing up again is not taken for a new one.
      s.gone = true;
      if (phase_ == Phase::Shop) ++record_.boardMerges;
    }
  auto add = [this](BoardUnit* u) {
    if (!Standing(u)) return;
    for (const Seen& s : units_)
      if (s.unit.Get() == u) return;
    units_.push_back({u, false});
    if (phase_ == Phase::Placing) ++record_.placements;
    if (phase_ == Phase::Shop) ++record_.purchases;
  };
  for (const auto& u : board.listCharFinish) add(u.Get());
  for (const auto& u : board.listTeammateFinish) add(u.Get());
}

void AttemptWatch::StartFight(MergeChild& board, long frame) {
  // Must come before the change to Fight, because Track counts by the current phase.
  Track(board);
  fightFrame_ = frame;
  phase_ = Phase::Fight;
  // Counts the standing units rather than the list's size, as the list keeps those that are gone:
  // 6 seen with 2 merged away gives 4.
  record_.boardUnits = std::count_if(units_.begin(), units_.end(), [](const Seen& s) { return Standing(s.unit.Get()); });
  // Shooters and teammates are saved in separate lists; a list that is absent counts as empty.
  record_.boardSaved = static_cast<int64_t>(Kelvana::Profile::ListSaveShotData().value_or(std::vector<Kelvana::SaveShotFinishData>{}).size() +
                                            Kelvana::Profile::ListSaveTeammateData().value_or(std::vector<Kelvana::SaveTeammateFinishData>{}).size());
  record_.enemies = LiveEnemies();
}

AttemptRecord AttemptWatch::Close(long frame) {
  record_.coinsAfter = Kelvana::Profile::CoinAmount();
  record_.levelAfter = Kelvana::Profile::Level();
  // The bookkeeping is checked against the file as well: settled money that never reached the
  // disk would be lost with the next start.
  const Kelvana::Profile::ReadResult saved =
      Kelvana::Profile::ReadSaveFile(Kelvana::Profile::SavePath(), Kelvana::Profile::Passphase);
  if (saved.status == Kelvana::Profile::ReadStatus::Ok && saved.data)
    record_.savedCoins = saved.data->nCoins, record_.savedLevel = saved.data->level;
  // An attempt with a result is timed to the frame of that result, not to the closing of its end
  // screen; a timed-out one runs to the given frame. From frame 120 to 3720 is 3600 frames, or 60
  // s.
  const long end = endFrame_ >= 0 ? endFrame_ : frame;
  record_.seconds = static_cast<double>(end - std::max(firstFrame_, 0L)) * kFrame;
  return record_;
}

}  // namespace app::sim
