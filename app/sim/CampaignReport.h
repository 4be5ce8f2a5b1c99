#pragma once
// The campaign report: one HTML page that stands alone (styles and charts inline, nothing
// fetched), for a level designer to open in a browser. It shows the win rate per level, the
// coins and the squad's strength over each campaign, and the slowest and hardest levels.

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/AttemptRecord.h"

namespace app::sim {

struct CampaignRun {
  uint32_t seed = 1;
  std::vector<AttemptRecord> attempts;
};

std::string CampaignReportHtml(const std::vector<CampaignRun>& runs);

}  // namespace app::sim
