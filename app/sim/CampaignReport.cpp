/*
 * Builds the whole report page as one string and returns it, leaving any writing to the caller.
 * The attempts feed two paths: gathered by SummariseLevels they become the win-rate bars and the
 * two tables, while the line charts read them run by run in playing order. Frame opens an svg
 * element and leaves it open, so each chart function must add its marks in the same coordinates
 * and then close it. The size constants are shared by the grid and the data, which keeps the two
 * aligned.
 */
#include "app/sim/CampaignReport.h"

#include <algorithm>
#include <cstdio>

#include "app/sim/Campaign.h"

namespace app::sim {
namespace {

// The margins leave a plot area 788 wide (860 - 56 - 16) and 204 high (260 - 16 - 40), spanning y
// from 16 to 220. The left and bottom margins hold the labels, so shrinking them can push text out
// of the picture.
constexpr double kWidth = 860, kHeight = 260, kLeft = 56, kRight = 16, kTop = 16, kBottom = 40;
// The chart and its legend index this with k % 8, so the ninth campaign takes the first colour
// again. Changing the number of colours means changing both moduli.
const char* const kPalette[] = {"#3f7fe0", "#e0603f", "#2eaa55", "#a55ee0", "#d9a400", "#1fb5c9", "#e03f8c", "#6d6d6d"};

// Goes byte by byte, so an ampersand it has just written is not escaped twice and multi-byte UTF-8
// passes through unchanged.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Fixed notation, so even a tiny or large coordinate is never printed with an exponent.
std::string Num(double v, int decimals = 1) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The smallest 4 × (1, 2 or 5 × 10^k) at or above `value`, so the four grid lines fall on round
// numbers.
double NiceTop(double value) {
  double step = 1;
  while (step * 4 < value) {
    // For 130: step 1 offers 4, 8 and 20, all too small; step 10 offers 40 and 80, then 200, which
    // is returned and puts the grid lines at 50, 100, 150 and 200.
    if (step * 2 * 4 >= value) return step * 2 * 4;
    if (step * 5 * 4 >= value) return step * 5 * 4;
    step *= 10;
  }
  return step * 4;
}

// A chart's frame: the plot area, a horizontal grid with labels from 0 to `top`, and axis titles.
std::string Frame(double top, const std::string& yTitle, const std::string& xTitle, bool percent) {
  std::string s = "<svg viewBox=\"0 0 " + Num(kWidth, 0) + " " + Num(kHeight, 0) +
                  "\" width=\"" + Num(kWidth, 0) + "\" height=\"" + Num(kHeight, 0) + "\" role=\"img\">\n";
  const double plotH = kHeight - kTop - kBottom;
  for (int i = 0; i <= 4; ++i) {
    // SVG's y grows downwards, hence the 1 - i / 4: i = 0 gives 220, the bottom of the plot, and i
    // = 4 gives 16, the top.
    const double y = kTop + plotH * (1 - i / 4.0);
    const double value = top * i / 4.0;
    s += "<line x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kWidth - kRight) + "\" y1=\"" + Num(y) + "\" y2=\"" + Num(y) +
         "\" class=\"grid\"/>";
    // The label ends 6 units left of the plot, and its baseline sits 4 units below the line so
    // that the digits look centred on it.
    s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y + 4) + "\" text-anchor=\"end\">" +
         (percent ? Num(value * 100, 0) + "%" : Num(value, 0)) + "</text>\n";
  }
  s += "<text x=\"" + Num(kLeft + (kWidth - kLeft - kRight) / 2) + "\" y=\"" + Num(kHeight - 6) +
       "\" text-anchor=\"middle\" class=\"axis\">" + Escape(xTitle) + "</text>";
  // The rotation centre is the text's own anchor (14, 118), so the title turns in place instead of
  // swinging out of the picture.
  s += "<text x=\"14\" y=\"" + Num(kTop + plotH / 2) + "\" text-anchor=\"middle\" class=\"axis\" transform=\"rotate(-90 14 " +
       Num(kTop + plotH / 2) + ")\">" + Escape(yTitle) + "</text>\n";
  return s;
}

std::string WinRateChart(const std::vector<LevelSummary>& levels) {
  std::string s = Frame(1, "win rate", "level", true);
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const double slot = levels.empty() ? plotW : plotW / static_cast<double>(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSummary& l = levels[i];
    const double h = plotH * l.WinRate();
    // The bar fills the middle 70% of its slot, with 15% free on either side. With 8 levels a slot
    // is 98.5 wide and the first bar starts at about 70.8.
    const double x = kLeft + slot * static_cast<double>(i) + slot * 0.15;
    // A level that was never won still gets a sliver half a unit high, which keeps its tooltip
    // reachable.
    s += "<rect x=\"" + Num(x) + "\" y=\"" + Num(kTop + plotH - h) + "\" width=\"" + Num(slot * 0.7) + "\" height=\"" +
         Num(std::max(h, 0.5)) + "\" class=\"bar\"><title>level " + std::to_string(l.level) + " " + Escape(l.name) + ": " +
         std::to_string(l.won) + " of " + std::to_string(l.played) + " won</title></rect>";
    // Beyond 40 levels the labels would crowd each other, so every fifth bar is labelled, counted
    // by position in the list and not by level number.
    if (levels.size() <= 40 || i % 5 == 0)
      s += "<text x=\"" + Num(x + slot * 0.35) + "\" y=\"" + Num(kTop + plotH + 16) + "\" text-anchor=\"middle\">" +
           std::to_string(l.level) + "</text>\n";
  }
  return s + "</svg>\n";
}

// One line per campaign of `value` over the levels played.
template <class F>
std::string LineChart(const std::vector<CampaignRun>& runs, const std::string& yTitle, F value) {
  // Starting both at 1 keeps the division by top and the subtraction longest - 1 valid when there
  // are no runs or no attempts.
  double top = 1;
  size_t longest = 1;
  for (const CampaignRun& r : runs) {
    longest = std::max(longest, r.attempts.size());
    for (const AttemptRecord& a : r.attempts) top = std::max(top, value(a));
  }
  top = NiceTop(top);
  std::string s = Frame(top, yTitle, "levels played", false);
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // The longest campaign spans the full width and shorter ones stop early: with 5 levels the
  // points are 788 / 4 = 197 apart. A single level sits on the left edge.
  const double step = longest > 1 ? plotW / static_cast<double>(longest - 1) : 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    std::string points;
    for (size_t i = 0; i < runs[k].attempts.size(); ++i) {
      const double x = kLeft + step * static_cast<double>(i);
      const double y = kTop + plotH * (1 - value(runs[k].attempts[i]) / top);
      points += Num(x) + "," + Num(y) + " ";
    }
    s += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(kPalette[k % 8]) + "\" points=\"" + points +
         "\"><title>seed " + std::to_string(runs[k].seed) + "</title></polyline>\n";
  }
  // The stride is at least 1, since longest / 10 is 0 below ten levels and the loop would not
  // advance. With 25 levels it is 2, labelling 1, 3, 5 and so on to 25.
  for (size_t i = 0; i < longest; i += std::max<size_t>(1, longest / 10))
    s += "<text x=\"" + Num(kLeft + step * static_cast<double>(i)) + "\" y=\"" + Num(kTop + plotH + 16) +
         "\" text-anchor=\"middle\">" + std::to_string(i + 1) + "</text>";
  return s + "</svg>\n";
}

// Must walk the runs in the same order as LineChart, because the colour depends only on a run's
// position.
std::string Legend(const std::vector<CampaignRun>& runs) {
  std::string s = "<p class=\"legend\">";
  for (size_t k = 0; k < runs.size(); ++k)
    s += "<span style=\"color:" + std::string(kPalette[k % 8]) + "\">&#9632;</span> seed " + std::to_string(runs[k].seed) + " &nbsp; ";
  return s + "</p>\n";
}

// The list is taken by value because it is reordered and cut here, while the caller uses the same
// summaries for both tables.
std::string LevelTable(std::vector<LevelSummary> levels, bool slowest) {
  // Equal levels keep the order they came in, so the rows do not shuffle between reports of the
  // same data.
  if (slowest)
    std::stable_sort(levels.begin(), levels.end(), [](const LevelSummary& a, const LevelSummary& b) { return a.MeanSeconds() > b.MeanSeconds(); });
  else
    std::stable_sort(levels.begin(), levels.end(), [](const LevelSummary& a, const LevelSummary& b) { return a.WinRate() < b.WinRate(); });
  if (levels.size() > 5) levels.resize(5);
  std::string s = "<table><tr><th>level</th><th>name</th><th>played</th><th>win rate</th><th>mean time</th><th>mean fight</th></tr>\n";
  for (const LevelSummary& l : levels)
    s += "<tr><td>" + std::to_string(l.level) + "</td><td>" + Escape(l.name) + "</td><td>" + std::to_string(l.played) +
         "</td><td>" + Num(100 * l.WinRate()) + "%</td><td>" + Num(l.MeanSeconds()) + " s</td><td>" +
         Num(l.played ? l.fightSeconds / l.played : 0) + " s</td></tr>\n";
  return s + "</table>\n";
}

}  // namespace

std::string CampaignReportHtml(const std::vector<CampaignRun>& runs) {
  std::vector<std::vector<AttemptRecord>> all;
  size_t levelsPlayed = 0, wins = 0;
  for (const CampaignRun& r : runs) {
    all.push_back(r.attempts);
    levelsPlayed += r.attempts.size();
    // Only End::Won counts as a win; any other end adds to the levels played alone.
    for (const AttemptRecord& a : r.attempts) wins += a.end == AttemptRecord::End::Won ? 1 : 0;
  }
  const std::vector<LevelSummary> levels = SummariseLevels(all);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Campaign report</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa;max-width:900px}\n"
      "h1{font-size:22px}h2{font-size:17px;margin-top:28px}\n"
      "svg{background:#fff;border:1px solid #ddd}svg text{font-size:11px;fill:#444}svg .axis{font-size:12px;fill:#222}\n"
      ".grid{stroke:#e4e4e4}.bar{fill:#3f7fe0}\n"
      "table{border-collapse:collapse;background:#fff}td,th{border:1px solid #ddd;padding:4px 10px;text-align:left;font-size:13px}\n"
      ".legend{font-size:13px}\n</style></head><body>\n";
  html += "<h1>Campaign report</h1>\n<p>" + std::to_string(runs.size()) + " campaign(s), " + std::to_string(levelsPlayed) +
          " levels played, " + std::to_string(wins) + " won (" +
          Num(levelsPlayed ? 100.0 * static_cast<double>(wins) / static_cast<double>(levelsPlayed) : 0) +
          "%). Played by the simulator's bot through the real screens.</p>\n";
  html += "<h2>Win rate per level</h2>\n" + WinRateChart(levels);
  html += "<h2>Coins over the campaign</h2>\n" + LineChart(runs, "coins", [](const AttemptRecord& a) { return static_cast<double>(a.coinsAfter); }) + Legend(runs);
  html += "<h2>Squad strength at the goal</h2>\n" + LineChart(runs, "strength", [](const AttemptRecord& a) { return static_cast<double>(a.strength); }) + Legend(runs);
  html += "<h2>Hardest levels</h2>\n" + LevelTable(levels, false);
  html += "<h2>Slowest levels</h2>\n" + LevelTable(levels, true);
  return html + "</body></html>\n";
}

}  // namespace app::sim
