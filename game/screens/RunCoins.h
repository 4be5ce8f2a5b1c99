#pragma once
// The coins of one attempt, as the screens see them. The run's earnings and shop spending stay in
// the gameplay scene's two counters until a win or lose screen moves them into the profile; the
// display and the shop budget both read "balance + earned - spent". Every sum is taken in 64 bits
// and pinned to the 32-bit range, so a huge balance saturates instead of wrapping round.

#include <cstdint>

namespace Kelvana {

class RunCoins {
 public:
  RunCoins() = delete;

  /// The coins the player would own if the run ended now: balance + earned - spent.
  static std::int32_t Shown();
  /// Win: balance - spent + multiply x earned; both counters cleared.
  static void SettleWin(std::int32_t multiply);
  /// Loss: adds earned - spent when that is not negative (a run that spent more costs nothing);
  /// both counters cleared, so the spending is not charged again in the next run.
  static void SettleLose();
  /// `value` pinned to the 32-bit range.
  static std::int32_t Clamp(std::int64_t value);
};

}  // namespace Kelvana
