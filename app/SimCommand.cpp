// `kelvana sim`: plays levels headless with a bot (or an input script) and prints how each run
// ended and its figures. Many seeds run side by side, one run per thread; each run is the same as
// when it runs alone.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/Commands.h"
#include "app/OptionChecks.h"
#include "app/sim/Bot.h"
#include "app/sim/Campaign.h"
#include "app/sim/CampaignReport.h"
#include "app/sim/LevelChoice.h"
#include "app/sim/Progress.h"
#include "app/sim/SimRun.h"
#include "content/Content.h"

namespace app {
namespace {

struct SimCommandOptions {
  // The options write straight into this setup; each run takes its own copy before changing the
  // seed or limits.
  sim::SimSetup setup;
  std::string seeds;  // "A..B"
  // With --seeds this is the most threads to use; with --campaign it is the number of campaigns.
  int jobs = 1;
  bool json = false;
  int campaign = 0;    // levels in a row through the real screens, with the end checks
  std::string report;  // where the campaign report page goes
};

// A level the bot has not ended in this long stops its campaign (a level it cannot finish).
constexpr long kCampaignLevelFrames = 60L * 60 * 5;

struct SeedRange {
  uint32_t first = 1, last = 1;
};

// "3..7" gives seeds 3 to 7 with both ends included, and "5..5" gives one seed. "7..3" is refused,
// as is "1...4", whose second half would be ".4". The limits passed to ParseWholeNumber keep the
// casts to uint32_t lossless.
std::optional<SeedRange> ParseSeeds(const std::string& text) {
  const size_t dots = text.find("..");
  if (dots == std::string::npos) return std::nullopt;
  const auto a = ParseWholeNumber(text.substr(0, dots), 0, std::numeric_limits<uint32_t>::max());
  const auto b = ParseWholeNumber(text.substr(dots + 2), 0, std::numeric_limits<uint32_t>::max());
  if (!a || !b || *a > *b) return std::nullopt;
  return SeedRange{static_cast<uint32_t>(*a), static_cast<uint32_t>(*b)};
}

void PrintRun(const sim::RunFigures& f, bool json) {
  if (json) std::printf("%s\n", f.Json().c_str());
  else std::printf("%s", f.Text().c_str());
  // Flushed at once so the figures do not wait in the buffer when standard output is a pipe or a
  // file.
  std::fflush(stdout);
}

// Returns 0 however the run ended, goal or not; an exception from RunSim passes up to the callback
// in AddSimCommand, which turns it into exit code 1.
int RunOne(const SimCommandOptions& o) {
  sim::SimSetup setup = o.setup;
  sim::Progress progress("sim", setup.frames);
  // Holds a reference to the local `progress`, so it must not be called after this function
  // returns.
  setup.progress = [&progress](long frames) { progress.Set(frames); };
  const sim::RunFigures figures = sim::RunSim(setup);
  progress.Done();
  PrintRun(figures, o.json);
  return 0;
}

std::string SeedLine(const sim::RunFigures& f) {
  char text[256];
  // snprintf cuts a line longer than 255 characters instead of running past the buffer.
  std::snprintf(text, sizeof text, "seed %u: %s, %.2f s, strength %lld, hash %s", f.seed, f.OutcomeLine().c_str(),
                f.seconds, static_cast<long long>(f.Strength()), sim::HashText(f.hash).c_str());
  return text;
}

// Worker threads fill one result slot per seed, and printing starts only after they have all been
// joined, so lines come out in seed order whichever run finishes first.
int RunSeeds(const SimCommandOptions& o, SeedRange range) {
  // Widened before adding 1: for 0..4294967295 the sum in uint32_t would wrap to 0.
  const size_t count = static_cast<size_t>(range.last - range.first) + 1;
  std::vector<sim::RunFigures> results(count);
  std::vector<std::string> errors(count);
  std::atomic<size_t> next{0};
  sim::Progress progress("seeds", static_cast<long>(count));
  auto worker = [&] {
    // The atomic `next++` gives each index to a single worker, so no two threads touch the same
    // slot and the vectors need no lock. They must not be resized while the pool runs.
    for (size_t i = next++; i < count; i = next++) {
      sim::SimSetup setup = o.setup;
      setup.seed = range.first + static_cast<uint32_t>(i);
      try {
        // An exception leaving a thread's function would end the whole program, so it is kept as
        // text for this seed and the worker goes on to the next one.
        results[i] = sim::RunSim(setup);
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
      progress.Add(1);
    }
  };
  // No more threads than seeds: 10 seeds with --jobs 16 start 10 threads, with --jobs 4 they start
  // 4.
  const size_t threads = std::min(count, static_cast<size_t>(std::max(o.jobs, 1)));
  std::vector<std::thread> pool;
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  progress.Done();

  size_t goals = 0, failed = 0;
  double time = 0, strength = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!errors[i].empty()) {
      ++failed;
      std::fprintf(stderr, "kelvana: seed %zu: %s\n", range.first + i, errors[i].c_str());
      continue;
    }
    const sim::RunFigures& f = results[i];
    if (o.json) std::printf("%s\n", f.Json().c_str());
    else std::printf("%s\n", SeedLine(f).c_str());
    // Time and strength are summed over the runs that reached the goal, while the goal rate
    // divides by all seeds, failed ones included. With 4 seeds, 2 goals and 1 error, the rate is
    // 50% and the means are over 2 runs.
    if (f.outcome == sim::RunFigures::Outcome::GoalReached) {
      ++goals;
      time += f.seconds;
      strength += static_cast<double>(f.Strength());
    }
  }
  const double rate = count ? 100.0 * static_cast<double>(goals) / static_cast<double>(count) : 0;
  const double meanTime = goals ? time / static_cast<double>(goals) : 0;
  const double meanStrength = goals ? strength / static_cast<double>(goals) : 0;
  // JSON carries the rate as a fraction, 0.5000 where the text summary says 50.0%.
  if (o.json)
    std::printf("{\"seeds\":\"%u..%u\",\"runs\":%zu,\"goals\":%zu,\"goalRate\":%.4f,\"meanTime\":%.3f,\"meanStrength\":%.3f}\n",
                range.first, range.last, count, goals, rate / 100.0, meanTime, meanStrength);
  else
    std::printf("summary: seeds %u..%u, goal rate %zu/%zu (%.1f%%), mean time %.2f s, mean squad strength at goal %.1f\n",
                range.first, range.last, goals, count, rate, meanTime, meanStrength);
  // Only a run that threw makes the command fail; missing the goal is a result, not an error.
  return failed ? 1 : 0;
}

// J campaigns of seeds S, S+1, ... side by side, one per thread: a line per level, the checks of
// each, then the win rate per level over all of them. Exit 1 when a check fails.
int RunCampaigns(const SimCommandOptions& o) {
  // Here --jobs sets how much is played, not just how fast: --campaign 3 --jobs 4 plays four
  // campaigns, up to 12 levels in all, which is also the total given to `progress`.
  const size_t count = static_cast<size_t>(std::max(o.jobs, 1));
  std::vector<sim::CampaignRun> runs(count);
  std::vector<std::string> errors(count);
  sim::Progress progress("levels", static_cast<long>(count) * o.campaign);
  std::vector<std::thread> pool;
  for (size_t k = 0; k < count; ++k)
    pool.emplace_back([&, k] {
      sim::SimSetup setup = o.setup;
      // `k` is captured by value because the loop changes it while earlier threads still run.
      // Seeds count up from --seed and wrap to 0 past the largest uint32_t.
      setup.seed = o.setup.seed + static_cast<uint32_t>(k);
      setup.runs = o.campaign;
      // Replaces whatever --frames asked for. Each level may take 60 * 60 * 5 = 18000 frames, five
      // minutes of game time, so a campaign of 3 levels gets 54000.
      setup.frames = kCampaignLevelFrames * o.campaign;
      setup.attemptFrames = kCampaignLevelFrames;
      setup.attemptDone = [&progress](const sim::AttemptRecord&) { progress.Add(1); };
      // Set before the run, so the heading printed below has its seed even when the run throws.
      runs[k].seed = setup.seed;
      try {
        runs[k].attempts = sim::RunSim(setup).attempts;
      } catch (const std::exception& e) {
        errors[k] = e.what();
      }
    });
  for (std::thread& t : pool) t.join();
  progress.Done();

  bool failed = false;
  // Attempts of each campaign for the win rate table; one that could not run is left out.
  std::vector<std::vector<sim::AttemptRecord>> all;
  for (size_t k = 0; k < count; ++k) {
    std::printf("campaign, seed %u:\n", runs[k].seed);
    if (!errors[k].empty()) {
      std::printf("  could not run: %s\n", errors[k].c_str());
      failed = true;
      continue;
    }
    for (size_t i = 0; i < runs[k].attempts.size(); ++i)
      std::printf("%s\n", sim::CampaignLine(i + 1, runs[k].attempts[i]).c_str());
    // Stopping early is printed but does not itself set `failed`; only a run that threw or a
    // problem from CheckCampaign does.
    if (static_cast<int>(runs[k].attempts.size()) < o.campaign)
      std::printf("  stopped after %zu of %d levels\n", runs[k].attempts.size(), o.campaign);
    const std::vector<std::string> problems = sim::CheckCampaign(runs[k].attempts);
    for (const std::string& p : problems) std::printf("  check failed: %s\n", p.c_str());
    if (problems.empty())
      std::printf("  checks hold: level +1 per win only, coins = start + earnings + gifts - spending, as saved\n");
    failed = failed || !problems.empty();
    all.push_back(runs[k].attempts);
  }
  std::printf("win rate per level over %zu campaign(s):\n%s", count, sim::WinRateTable(sim::SummariseLevels(all)).c_str());
  // The results are flushed before the report is tried, so they are out even if writing it fails.
  std::fflush(stdout);
  if (!o.report.empty()) {
    std::ofstream out(o.report, std::ios::binary | std::ios::trunc);
    out << sim::CampaignReportHtml(runs);
    // A file that did not open leaves the stream failed, so this one test covers both opening and
    // writing. A lost report gives exit code 1 even when all checks held.
    if (!out.flush()) {
      std::fprintf(stderr, "kelvana sim: cannot write the report to '%s'\n", o.report.c_str());
      return 1;
    }
  }
  return failed ? 1 : 0;
}

// Usage errors the option checks cannot see alone; empty when the combination is fine.
std::string CheckCombination(const SimCommandOptions& o, bool seedsGiven) {
  // Level 0 means not given; the option's own check starts at 1, so a user cannot pass it.
  const bool givenLevel = o.setup.level > 0 || !o.setup.file.empty();
  if (o.setup.level > 0 && !o.setup.file.empty()) return "--level and --file exclude each other";
  // Compares with 1, the value that asks for nothing extra, so --runs 1 is accepted beside
  // --level.
  if (o.setup.runs > 1 && givenLevel) return "--runs plays the profile's levels: it goes without --level and --file";
  if (seedsGiven && !givenLevel) return "--seeds needs --level or --file";
  if (seedsGiven && (!o.setup.record.empty() || !o.setup.input.empty()))
    return "--seeds runs many seeds: --input and --record are for one run";
  if (seedsGiven && !o.setup.dataDir.empty()) return "--seeds runs side by side: they cannot share one --data-dir";
  // This branch returns on every path, so the two tests after it apply only without --campaign.
  if (o.campaign > 0) {
    if (givenLevel || seedsGiven) return "--campaign plays the profile's levels: it goes without --level, --file and --seeds";
    if (o.setup.runs > 1) return "--campaign sets how many levels are played: it goes without --runs";
    if (!o.setup.record.empty() || !o.setup.input.empty()) return "--campaign is played by the bot: --input and --record are for one run";
    // A single campaign may use --data-dir; from two on, they would be writing the same save at
    // once.
    if (o.jobs > 1 && !o.setup.dataDir.empty()) return "--jobs plays campaigns side by side: they cannot share one --data-dir";
    if (!o.setup.trace.empty()) return "--trace is for one run, not a campaign";
    return "";
  }
  if (!o.report.empty()) return "--report needs --campaign";
  if (!seedsGiven && o.jobs > 1) return "--jobs needs --seeds or --campaign";
  return "";
}

}  // namespace

// Each option's own check sees only its own text. What depends on several options waits for the
// callback, when all are parsed: first the seed range, then the combination, then content and
// level file, and last the run itself. Usage errors end with 2 before any content is registered
// here.
void AddSimCommand(CLI::App& cli, int& exitCode) {
  auto o = std::make_shared<SimCommandOptions>();
  auto* cmd = cli.add_subcommand("sim", "Play levels headless with a bot and print how the runs end");
  auto* level = cmd->add_option("--level", o->setup.level, "Play this level of the catalogue (from 1) up to the goal")
                    ->check(WholeNumber(1, std::numeric_limits<int32_t>::max()));
  cmd->add_option("--file", o->setup.file, "Play this level file up to the goal")->check(CLI::ExistingFile)->excludes(level);
  cmd->add_option("--seed", o->setup.seed, "Seed of the run's random numbers (default 1)")
      ->check(WholeNumber(0, std::numeric_limits<uint32_t>::max()));
  cmd->add_option("--bot", o->setup.bot, "The player: steer (default), none, random or value")
      ->check(CLI::IsMember(sim::BotNames()));
  cmd->add_option("--frames", o->setup.frames, "Time limit in frames of 1/60 s (default 36000)")
      ->check(WholeNumber(1, 100'000'000));
  cmd->add_option("--trace", o->setup.trace, "Print to standard output the state changes (states: gameplay, runner, squad) or the contacts as they are delivered (contacts: enters and exits)")
      ->check(CLI::IsMember({"contacts", "states"}));
  cmd->add_flag("--log", o->setup.log, "Show the game's log on standard error (default: errors only)");
  cmd->add_flag("--json", o->json, "Print the results as JSON, one object a line");
  cmd->add_option("--input", o->setup.input, "Play this input script instead of a bot")->check(CLI::ExistingFile);
  cmd->add_option("--record", o->setup.record, "Write the run's input as a script that --input replays");
  cmd->add_option("--data-dir", o->setup.dataDir, "Use this folder's save file and settings (default: a fresh temporary folder)");
  cmd->add_option("--runs", o->setup.runs, "Without --level or --file: play this many of the profile's levels in a row")
      ->check(WholeNumber(1, 100000));
  cmd->add_option("--seeds", o->seeds, "Run the seeds A..B, each on its own, and print a summary");
  cmd->add_option("--jobs", o->jobs, "Runs at once with --seeds, one per thread; with --campaign, campaigns of seeds S, S+1, ... (default 1)")
      ->check(WholeNumber(1, 1024));
  cmd->add_option("--campaign", o->campaign, "Play this many of the profile's levels in a row through the real screens, then check the level and coin bookkeeping")
      ->check(WholeNumber(1, 100000));
  cmd->add_option("--report", o->report, "With --campaign: write a report page (HTML, self-contained) to this file");
  cmd->callback([o, &exitCode] {
    std::optional<SeedRange> seeds;
    // The assignment inside the condition fills `seeds` only for a non-empty text, so it stays
    // empty without --seeds, and that later decides between RunSeeds and RunOne.
    if (!o->seeds.empty() && !(seeds = ParseSeeds(o->seeds))) {
      std::fprintf(stderr, "kelvana sim: --seeds wants A..B with whole numbers A <= B, not '%s'\n", o->seeds.c_str());
      exitCode = 2;
      return;
    }
    if (const std::string problem = CheckCombination(*o, seeds.has_value()); !problem.empty()) {
      std::fprintf(stderr, "kelvana sim: %s\n", problem.c_str());
      exitCode = 2;
      return;
    }
    // Catches what is thrown on this thread, from preparation or a single run; the worker threads
    // catch their own exceptions.
    try {
      content::RegisterAll();
      // Templates are shared by every run: a level file's goes in before any run starts.
      sim::LevelChoice{o->setup.level, o->setup.file}.Prepare();
      // A campaign is tested first, but the order decides nothing: CheckCombination has already
      // refused --campaign together with --seeds.
      exitCode = o->campaign > 0 ? RunCampaigns(*o) : seeds ? RunSeeds(*o, *seeds) : RunOne(*o);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelvana: %s\n", e.what());
      exitCode = 1;
    }
  });
}

}  // namespace app
