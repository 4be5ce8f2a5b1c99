/*
 * Turns a run's two counters into a balance. Both settle calls write the profile before clearing
 * the counters, so settling again adds nothing.
 */
#include "game/screens/RunCoins.h"

#include <algorithm>
#include <limits>

#include "game/level/Gameplay.h"
#include "game/services/Profile.h"

namespace Kelvana {

std::int32_t RunCoins::Clamp(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

std::int32_t RunCoins::Shown() {
  // Widening the first operand keeps the sum in 64 bits: 2147483647 + 10 - 0 reaches Clamp as
  // 2147483657 and comes back as 2147483647.
  return Clamp(std::int64_t{Profile::CoinAmount()} + Gameplay::CoinsEarned() - Gameplay::CoinsLost());
}

void RunCoins::SettleWin(std::int32_t multiply) {
  Profile::SetCoinAmount(
      Clamp(std::int64_t{Profile::CoinAmount()} - Gameplay::CoinsLost() + std::int64_t{multiply} * Gameplay::CoinsEarned()));
  Gameplay::SetCoinsEarned(0);
  Gameplay::SetCoinsLost(0);
}

void RunCoins::SettleLose() {
  const std::int64_t d = std::int64_t{Gameplay::CoinsEarned()} - Gameplay::CoinsLost();
  // With 50 earned and 30 spent the balance grows by 20; with 30 and 50, d is -20 and the balance
  // stays.
  if (d >= 0) Profile::SetCoinAmount(Clamp(Profile::CoinAmount() + d));
  Gameplay::SetCoinsEarned(0);
  Gameplay::SetCoinsLost(0);
}

}  // namespace Kelvana
