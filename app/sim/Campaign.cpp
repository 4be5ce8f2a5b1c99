/*
 * Turns attempt records into text and checks: a printable line per attempt, a list of broken rules
 * for one campaign, and a win-rate table over many. Each function works only on its arguments and
 * returns new strings or vectors, so no state carries over between calls. The campaign check
 * treats its vector as a chain, comparing each settled attempt with the one after it, so the
 * records must be in play order. Timed-out attempts are reported there as failures and left out of
 * the per-level sums, which WinRateTable then prints as averages.
 */
#include "app/sim/Campaign.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>

namespace app::sim {

std::string CampaignLine(size_t i, const AttemptRecord& a) {
  // snprintf cuts a longer line to 399 characters and still terminates it, so a long name costs
  // the tail of the text and cannot overrun the buffer.
  char text[400];
  std::snprintf(text, sizeof text,
                "%3zu. level %d %-14s %-9s coins %" PRId64 " -> %" PRId64 " (earned %" PRId64 ", gift %" PRId64
                ", spent %" PRId64 "), board saved %" PRId64 " units (%" PRId64 " bought, %" PRId64
                " merges), strength %" PRId64 ", fight %.1f s, lost %" PRId64 " units, killed %" PRId64 " of %" PRId64,
                i, a.level, a.name.c_str(), ToString(a.end), a.coinsBefore, a.coinsAfter, a.earned, a.gift, a.spent,
                a.boardSaved, a.purchases, a.boardMerges, a.strength, a.fightSeconds, a.unitsLost, a.enemiesLost, a.enemies);
  return text;
}

namespace {

// A win settles the full balance, even downwards; a loss ignores the gift and never takes coins
// away. With 100 coins before, 30 earned, 50 spent and no gift, a win leaves 80 and a loss 100.
int64_t ExpectedCoins(const AttemptRecord& a) {
  if (a.end == AttemptRecord::End::Won) return a.coinsBefore + a.earned + a.gift - a.spent;
  const int64_t net = a.earned - a.spent;
  return a.coinsBefore + std::max<int64_t>(net, 0);
}

// Takes the zero-based index and shows it counted from one.
std::string Where(size_t i, const AttemptRecord& a) {
  return "level " + std::to_string(i + 1) + " of the campaign (" + (a.name.empty() ? "?" : a.name) + ")";
}

}  // namespace

std::vector<std::string> CheckCampaign(const std::vector<AttemptRecord>& attempts) {
  std::vector<std::string> failures;
  int64_t wins = 0;
  for (size_t i = 0; i < attempts.size(); ++i) {
    const AttemptRecord& a = attempts[i];
    if (a.end == AttemptRecord::End::TimedOut) {
      failures.push_back("every level ends: " + Where(i, a) + " ended neither won nor lost");
      // This also skips the link to the next attempt, though the link into this one was already
      // checked from its predecessor.
      continue;  // a level cut short settles nothing
    }
    wins += a.end == AttemptRecord::End::Won ? 1 : 0;
    const int rise = a.end == AttemptRecord::End::Won ? 1 : 0;
    if (a.levelAfter != a.level + rise)
      failures.push_back("the level rises by one per win only: " + Where(i, a) + " went from " + std::to_string(a.level) +
                         " to " + std::to_string(a.levelAfter) + " on a " + ToString(a.end) + " level");
    if (const int64_t expected = ExpectedCoins(a); a.coinsAfter != expected)
      failures.push_back("coins = start + earnings + gifts - spending: " + Where(i, a) + " left " +
                         std::to_string(a.coinsAfter) + " coins, not " + std::to_string(expected));
    if (a.savedCoins != a.coinsAfter || a.savedLevel != a.levelAfter)
      failures.push_back("the save file holds the settled coins and level: after " + Where(i, a) + " it held " +
                         (a.savedCoins < 0 ? std::string("no readable record")
                                           : std::to_string(a.savedCoins) + " coins at level " + std::to_string(a.savedLevel)) +
                         ", not " + std::to_string(a.coinsAfter) + " at level " + std::to_string(a.levelAfter));
    if (i + 1 < attempts.size()) {
      const AttemptRecord& next = attempts[i + 1];
      if (next.level != a.levelAfter || next.coinsBefore != a.coinsAfter)
        failures.push_back("each level starts where the last left off: " + Where(i + 1, next) + " started at level " +
                           std::to_string(next.level) + " with " + std::to_string(next.coinsBefore) + " coins, after level " +
                           std::to_string(a.levelAfter) + " with " + std::to_string(a.coinsAfter));
    }
  }
  // Each win adds one level: from level 4, three wins must end at 7. A level change across a
  // timed-out attempt in the middle shows up only here, as the loop skips that attempt's own
  // checks.
  if (!attempts.empty()) {
    const AttemptRecord& first = attempts.front();
    const AttemptRecord& last = attempts.back();
    if (last.end != AttemptRecord::End::TimedOut && last.levelAfter != first.level + wins)
      failures.push_back("the level rises by one per win only: " + std::to_string(wins) + " wins took the level from " +
                         std::to_string(first.level) + " to " + std::to_string(last.levelAfter));
  }
  return failures;
}

std::vector<LevelSummary> SummariseLevels(const std::vector<std::vector<AttemptRecord>>& campaigns) {
  // The map's key order makes the result ascend by level, whatever order the campaigns played them
  // in.
  std::map<int, LevelSummary> byLevel;
  for (const auto& campaign : campaigns)
    for (const AttemptRecord& a : campaign) {
      if (a.end == AttemptRecord::End::TimedOut) continue;
      LevelSummary& s = byLevel[a.level];
      s.level = a.level;
      // The first non-empty name seen for a level stays.
      if (s.name.empty()) s.name = a.name;
      ++s.played;
      s.won += a.end == AttemptRecord::End::Won ? 1 : 0;
      // Times and strength are summed here and divided by the number played when shown.
      s.seconds += a.seconds;
      s.fightSeconds += a.fightSeconds;
      s.strength += static_cast<double>(a.strength);
    }
  std::vector<LevelSummary> out;
  for (auto& entry : byLevel) out.push_back(entry.second);
  return out;
}

std::string WinRateTable(const std::vector<LevelSummary>& levels) {
  std::string out = "level  name            played  won  win rate  mean time  mean strength\n";
  char line[160];
  for (const LevelSummary& s : levels) {
    // A name over 14 characters is not cut by its column; it pushes the rest of the row right.
    std::snprintf(line, sizeof line, "%5d  %-14s  %6d  %3d  %7.1f%%  %7.1f s  %13.1f\n", s.level, s.name.c_str(), s.played,
                  s.won, 100.0 * s.WinRate(), s.MeanSeconds(), s.played ? s.strength / s.played : 0.0);
    out += line;
  }
  return out;
}

}  // namespace app::sim
