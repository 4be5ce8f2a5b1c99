#pragma once
// A campaign: levels played in a row through the real screens on one profile. Its lines, the
// bookkeeping checks over its records, and the win rate per level over many campaigns.

#include <string>
#include <vector>

#include "app/sim/AttemptRecord.h"

namespace app::sim {

/// One line for the i-th level of a campaign (from 1).
std::string CampaignLine(size_t i, const AttemptRecord& a);

/// What does not add up in a campaign, one named check per line; empty when it all holds. The
/// level number rises by one per win and only then; each level's coins are the coins before plus
/// the earnings and the gift minus the shop spending (a lost level keeps its net only when it is
/// not negative); the save file holds what was settled; each level starts where the last one left
/// off; every level ends.
std::vector<std::string> CheckCampaign(const std::vector<AttemptRecord>& attempts);

/// The levels of many campaigns, gathered by the profile's level number.
struct LevelSummary {
  int level = 0;
  std::string name;
  int played = 0, won = 0;
  double seconds = 0, fightSeconds = 0;  // sums over the attempts
  double strength = 0;                   // sum of squad strengths at the goal
  double WinRate() const { return played ? static_cast<double>(won) / played : 0; }
  double MeanSeconds() const { return played ? seconds / played : 0; }
};
std::vector<LevelSummary> SummariseLevels(const std::vector<std::vector<AttemptRecord>>& campaigns);

/// The table of win rates per level, one line a level.
std::string WinRateTable(const std::vector<LevelSummary>& levels);

}  // namespace app::sim
