// The run's coins: what the counter shows, and how a win or a loss moves them into the profile.
#include "game/screens/RunCoins.h"

#include <limits>

#include "tests/game/screens/ScreensTestSupport.h"

namespace screenstest {
namespace {

using Kelvana::Gameplay;
using Kelvana::Profile;
using Kelvana::RunCoins;

struct SettleCase {
  std::int32_t coins, earned, lost;
  std::int32_t shown, win1, win3, lose;
};

TEST_F(ScreensTest, RunCoinsShownAndSettledForWinAndLoss) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const SettleCase cases[] = {
      {1500, 250, 100, 1650, 1650, 2150, 1650},
      {0, 1000, 300, 700, 700, 2700, 700},
      // Spent more than earned: a win can lower the balance, a loss costs nothing.
      {500, 100, 400, 200, 200, 400, 500},
      // Sums beyond the 32-bit range stop at its end instead of wrapping round.
      {kMax - 10, 1000, 0, kMax, kMax, kMax, kMax},
  };
  for (const SettleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.coins << " coins, " << c.earned << " earned, " << c.lost << " spent");
    SetProfile(1, c.coins);
    SetRun(c.earned, c.lost);
    EXPECT_EQ(RunCoins::Shown(), c.shown);
    const std::pair<void (*)(), std::int32_t> settlements[] = {
        {[] { RunCoins::SettleWin(1); }, c.win1}, {[] { RunCoins::SettleWin(3); }, c.win3}, {&RunCoins::SettleLose, c.lose}};
    for (const auto& [settle, expected] : settlements) {
      SetProfile(1, c.coins);
      SetRun(c.earned, c.lost);
      settle();
      EXPECT_EQ(Profile::CoinAmount(), expected);
      // Both counters are cleared, the loss included, so the next run starts from nothing.
      EXPECT_EQ(Gameplay::CoinsEarned(), 0);
      EXPECT_EQ(Gameplay::CoinsLost(), 0);
    }
  }
}

}  // namespace
}  // namespace screenstest
