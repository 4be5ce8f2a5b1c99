// Campaigns: the bookkeeping checks catch a level or a coin that does not add up or did not reach
// the save file (and accept a lost level whose shop spending is forgiven), a short campaign on a fresh profile holds them
// end to end, and the report page stands alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim/Campaign.h"
#include "app/sim/CampaignReport.h"
#include "app/sim/SimRun.h"
#include "content/Content.h"

namespace {

using app::sim::AttemptRecord;
using End = AttemptRecord::End;

// Fills in what a correctly settled attempt must show, so a spoiled copy differs only where a case
// touches it. A win raises the level by one, while a loss or a timeout leaves it alone.
AttemptRecord Played(int level, End end, int64_t before, int64_t earned, int64_t spent, int64_t gift = 0) {
  AttemptRecord a;
  a.name = "Level" + std::to_string(level);
  a.level = level;
  a.end = end;
  a.levelAfter = level + (end == End::Won ? 1 : 0);
  a.coinsBefore = before;
  a.earned = earned, a.spent = spent, a.gift = gift;
  // A win settles in full: 200 before, 400 earned, 3000 gift and 100 spent give 3500. Otherwise
  // the net gain is floored at zero and the gift is left out, so 200 before, 0 earned and 200
  // spent stay at 200.
  a.coinsAfter = end == End::Won ? before + earned + gift - spent : before + std::max<int64_t>(earned - spent, 0);
  a.savedCoins = a.coinsAfter, a.savedLevel = a.levelAfter;
  return a;
}

// Won 1, lost 2 having spent more than it earned (costs nothing), won 2 with the gift.
std::vector<AttemptRecord> SoundCampaign() {
  // The records form a chain, each starting with the coins and level the one before ended on: 0 to
  // 200 coins at level 2, still 200 after the loss, then 3500 at level 3.
  return {Played(1, End::Won, 0, 200, 0), Played(2, End::Lost, 200, 0, 200), Played(2, End::Won, 200, 400, 100, 3000)};
}

TEST(SimCampaignTest, TheChecksHoldForSoundBookkeepingAndNameWhatDoesNotAddUp) {
  EXPECT_TRUE(app::sim::CheckCampaign(SoundCampaign()).empty());

  // `spoil` edits a private copy of the sound campaign, and `check` is the start of the message
  // expected first.
  struct Case {
    const char* what;
    void (*spoil)(std::vector<AttemptRecord>&);
    const char* check;
  };
  // Where a spoiled value would also upset another check, later records are often shifted with it.
  // The charged loss ends on 0, so the next win starts from 0 and ends on 3300, which leaves the
  // loss's own sum as the error.
  const Case cases[] = {
      {"a loss that raises the level",
       [](std::vector<AttemptRecord>& c) { c[1].levelAfter = c[1].savedLevel = 3, c[2].level = 3, c[2].levelAfter = c[2].savedLevel = 4; },
       "the level rises by one per win only"},
      {"a win that keeps the level",
       [](std::vector<AttemptRecord>& c) { c[0].levelAfter = c[0].savedLevel = 1, c[1].level = 1, c[1].levelAfter = c[1].savedLevel = 1; },
       "the level rises by one per win only"},
      {"spending charged twice", [](std::vector<AttemptRecord>& c) { c[2].coinsAfter -= 100, c[2].savedCoins -= 100; },
       "coins = start + earnings + gifts - spending"},
      {"a lost gift", [](std::vector<AttemptRecord>& c) { c[2].coinsAfter -= 3000, c[2].savedCoins -= 3000; },
       "coins = start + earnings + gifts - spending"},
      {"a loss that charges its spending",
       [](std::vector<AttemptRecord>& c) { c[1].coinsAfter = c[1].savedCoins = 0, c[2].coinsBefore = 0, c[2].coinsAfter -= 200, c[2].savedCoins -= 200; },
       "coins = start + earnings + gifts - spending"},
      {"settled coins that never reached the disk", [](std::vector<AttemptRecord>& c) { c[0].savedCoins = 0; },
       "the save file holds the settled coins and level"},
      {"coins that move between levels",
       [](std::vector<AttemptRecord>& c) { c[1].coinsBefore = 150, c[1].coinsAfter = c[1].savedCoins = 150; },
       "each level starts where the last left off"},
      {"a level that never ends", [](std::vector<AttemptRecord>& c) { c[2].end = End::TimedOut; }, "every level ends"},
  };
  for (const Case& c : cases) {
    std::vector<AttemptRecord> campaign = SoundCampaign();
    c.spoil(campaign);
    const std::vector<std::string> failures = app::sim::CheckCampaign(campaign);
    // Stops here on an empty list, because the next line indexes its first entry. Only the
    // beginning of that entry is compared, so details may follow the name of the check.
    ASSERT_FALSE(failures.empty()) << c.what;
    EXPECT_EQ(failures[0].rfind(c.check, 0), 0u) << c.what << ": " << failures[0];
  }
}

TEST(SimCampaignTest, AShortCampaignOnAFreshProfileHoldsItsChecks) {
  content::RegisterAll();
  app::sim::SimSetup setup;
  setup.runs = 3;
  // The total of 32400 frames is exactly three attempts of 10800, so the overall limit cannot cut
  // off the third attempt before its own limit does.
  setup.frames = 3 * 60 * 60 * 3;
  setup.attemptFrames = 60 * 60 * 3;
  const std::vector<AttemptRecord> attempts = app::sim::RunSim(setup).attempts;
  ASSERT_EQ(attempts.size(), 3u);
  const std::vector<std::string> failures = app::sim::CheckCampaign(attempts);
  // The streamed message is evaluated only when the expectation fails, so `front()` is never
  // called on an empty list.
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(attempts[0].level, 1);
  EXPECT_EQ(attempts[0].coinsBefore, 0);
  EXPECT_EQ(attempts[0].end, End::Won) << "the first level is one the bot's squad can win";
  EXPECT_GT(attempts[0].placements, 0);
  EXPECT_GT(attempts[0].enemiesLost, 0);
  EXPECT_GT(attempts[0].fightSeconds, 0);
  EXPECT_GT(attempts[1].purchases, 0) << "the first win's coins buy units";
}

TEST(SimCampaignTest, TheReportStandsAloneAndEscapesLevelNames) {
  std::vector<AttemptRecord> campaign = SoundCampaign();
  campaign[0].name = "<script>alert(1)</script>";
  const std::string html = app::sim::CampaignReportHtml({{7, campaign}, {8, SoundCampaign()}});
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("seed 8"), std::string::npos);
  // These substrings cover ways a page could load something from elsewhere or run a script. The
  // ban on "http" also rules out a namespace address on the inline SVG.
  for (const char* outside : {"http", "//", "<script", "src=", "@import", "url("})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  // Shows that the hostile name was escaped and kept, since merely dropping it would also satisfy
  // the search above.
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);
}

}  // namespace
