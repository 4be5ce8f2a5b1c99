/*
 * Formats the figures of a simulated run for people (Text) and for programs (Json), and takes in
 * the horde's counters. Both outputs treat the optional parts alike: board and fight appear only
 * when an attempt was recorded, and the horde only when TakeHorde found one. TakeHorde therefore
 * has to run before either of them. Only the last attempt is printed in detail, though the record
 * holds them all.
 */
#include "app/sim/RunFigures.h"

#include <cinttypes>
#include <cstdio>
#include <numeric>

#include "engine/core/Templates.h"
#include "game/finish/HordeStats.h"
#include "game/level/DataConfig.h"

namespace app::sim {

const char* ToString(RunFigures::Outcome outcome) {
  switch (outcome) {
    case RunFigures::Outcome::GoalReached: return "goal";
    case RunFigures::Outcome::Won: return "won";
    case RunFigures::Outcome::Lost: return "lost";
    case RunFigures::Outcome::TimedOut: return "timeout";
  }
  // Reached only by a value outside the enumeration, which then reads as a timeout, just as in
  // OutcomeLine.
  return "timeout";
}

std::string HashText(uint64_t hash) {
  // Sixteen digits and the terminating zero. Leading zeros are kept, so hashes always have the
  // same length and can be compared as text.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

namespace {

// "Lvx2 3, AddChar 1", the kinds that acted, in the enumeration's order; "none" when none did.
std::string GatesText(const std::array<int64_t, 11>& taken) {
  std::string s;
  // A slot's index is the numeric value of its gate kind, so the array and the enumeration must
  // stay in step. Json relies on the same mapping.
  for (size_t i = 0; i < taken.size(); ++i)
    if (taken[i]) s += (s.empty() ? "" : ", ") + std::string(Tuning::Name(static_cast<TypeGate>(i))) + " " + std::to_string(taken[i]);
  return s.empty() ? "none" : s;
}

}  // namespace

// The 64-bit starting value makes the whole sum 64-bit, though the levels are ints. Without
// members at the goal the result is 0.
int64_t RunFigures::Strength() const { return std::accumulate(levelsAtGoal.begin(), levelsAtGoal.end(), int64_t{0}); }

std::string RunFigures::OutcomeLine() const {
  char text[96];
  switch (outcome) {
    case Outcome::GoalReached: return "goal reached";
    case Outcome::Won: return "won";
    case Outcome::Lost: std::snprintf(text, sizeof text, "lost at distance %.1f", distance); return text;
    case Outcome::TimedOut: std::snprintf(text, sizeof text, "timed out after %ld frames", frames); return text;
  }
  return "timed out";
}

std::string RunFigures::Text() const {
  std::string members;
  // Joins the levels with single spaces, so members at levels 3, 3 and 5 print as "3 3 5" after
  // their count.
  for (int lv : levelsAtGoal) members += (members.empty() ? "" : " ") + std::to_string(lv);
  char buf[1024];
  // The arguments must follow the order of the format lines exactly. The speed compares 60 frames
  // per simulated second with the wall clock: 3600 frames in 2 real seconds print as 30x, and an
  // unmeasured time prints as 0x.
  std::snprintf(buf, sizeof buf,
                "%s\n"
                "level: %s\n"
                "seed: %u\n"
                "time: %.2f s (%ld frames, %.0fx real time)\n"
                "members at goal: %zu [%s]\n"
                "merges: %" PRId64 "\n"
                "deaths: %" PRId64 " fell off, %" PRId64 " hit an obstacle\n"
                "bullets fired: %" PRId64 "\n"
                "peak bullets in flight: %" PRId64 "\n"
                "pools: %" PRId64 " bullets (%" PRId64 " idle), %" PRId64 " hit effects idle\n"
                "fixed steps: %" PRIu64 "\n",
                OutcomeLine().c_str(), level.c_str(), seed, seconds, frames,
                realSeconds > 0 ? static_cast<double>(frames) / 60.0 / realSeconds : 0.0, levelsAtGoal.size(), members.c_str(),
                merges, deathsDrop, deathsNormal, bulletsFired, peakInFlight, bulletPool, bulletsIdle, effectsIdle,
                fixedSteps);
  // Copied out here, which frees buf for the board and fight lines below.
  std::string out = buf;
  out += "gates taken: " + GatesText(gatesTaken) + "\n";
  out += "joins: " + std::to_string(joins) + "\n";
  out += "bases broken: " + std::to_string(basesBroken) + "\n";
  out += "coins from boxes: " + std::to_string(coinsFromBoxes) + "\n";
  // A single level gets no such line, whereas Json always writes the number of runs.
  if (runs > 1) out += "levels played: " + std::to_string(runs) + "\n";
  if (!attempts.empty()) {
    // The units on the board are passed twice: as the count at the fight, and as the total that
    // the losses are measured against.
    const AttemptRecord& a = attempts.back();
    std::snprintf(buf, sizeof buf,
                  "board: %" PRId64 " placed, %" PRId64 " bought, %" PRId64 " merges, %" PRId64 " units at the fight\n"
                  "fight: %.2f s, %" PRId64 " of %" PRId64 " units lost, %" PRId64 " of %" PRId64 " enemies lost, %s\n",
                  a.placements, a.purchases, a.boardMerges, a.boardUnits, a.fightSeconds, a.unitsLost, a.boardUnits,
                  a.enemiesLost, a.enemies, ToString(a.end));
    out += buf;
  }
  // An absent count is spelled out, because 0 is a real result here: a run that allocated nothing
  // in that window.
  out += "heap allocations in the last 600 frames: " +
         (allocationsLast600 ? std::to_string(*allocationsLast600) : std::string("not counted in this binary")) + "\n";
  if (horde) {
    char h[512];
    std::snprintf(h, sizeof h,
                  "horde: %" PRId64 " runners spawned, %" PRId64 " shot, %" PRId64 " reached the squad\n"
                  "members lost to runners: %" PRId64 "\n"
                  "wait at the minor goal: %.2f s (squad sent on %" PRId64 " times)\n"
                  "horde cost: %.1f us per frame\n",
                  horde->spawned, horde->shot, horde->reached, horde->membersLost, horde->minorGoalWait, horde->resumes,
                  horde->microsPerFrame);
    out += h;
  }
  out += "state hash: " + HashText(hash) + "\n";
  return out;
}

std::string RunFigures::Json() const {
  engine::Json j = engine::Json::object();
  j["outcome"] = ToString(outcome);
  j["level"] = level;
  j["seed"] = seed;
  j["distance"] = distance;
  j["frames"] = frames;
  j["seconds"] = seconds;
  j["levelsAtGoal"] = levelsAtGoal;
  j["merges"] = merges;
  engine::Json gates = engine::Json::object();
  // Gates that were never taken are left out, so a reader must treat a missing key as 0. The
  // object itself is always present, even when empty.
  for (size_t i = 0; i < gatesTaken.size(); ++i)
    if (gatesTaken[i]) gates[std::string(Tuning::Name(static_cast<TypeGate>(i)))] = gatesTaken[i];
  j["gatesTaken"] = gates;
  j["joins"] = joins;
  j["basesBroken"] = basesBroken;
  j["coinsFromBoxes"] = coinsFromBoxes;
  j["deaths"] = {{"drop", deathsDrop}, {"normal", deathsNormal}};
  j["bulletsFired"] = bulletsFired;
  j["peakInFlight"] = peakInFlight;
  j["pools"] = {{"bullets", bulletPool}, {"bulletsIdle", bulletsIdle}, {"effectsIdle", effectsIdle}};
  j["fixedSteps"] = fixedSteps;
  // Null stands for "not counted" and stays distinct from a counted 0.
  j["allocationsLast600"] = allocationsLast600 ? engine::Json(*allocationsLast600) : engine::Json(nullptr);
  j["runs"] = runs;
  if (!attempts.empty()) {
    const AttemptRecord& a = attempts.back();
    j["board"] = {{"placements", a.placements}, {"purchases", a.purchases}, {"merges", a.boardMerges}, {"units", a.boardUnits}};
    j["fight"] = {{"seconds", a.fightSeconds}, {"unitsLost", a.unitsLost}, {"enemies", a.enemies},
                  {"enemiesLost", a.enemiesLost}, {"outcome", ToString(a.end)}};
  }
  if (horde)
    j["horde"] = {{"spawned", horde->spawned},         {"shot", horde->shot},
                  {"reached", horde->reached},         {"membersLost", horde->membersLost},
                  {"resumes", horde->resumes},         {"minorGoalWait", horde->minorGoalWait},
                  {"microsPerFrame", horde->microsPerFrame}};
  // Written as text because many JSON readers hold numbers as doubles, which cannot represent
  // every 64-bit value.
  j["hash"] = HashText(hash);
  return j.dump();
}

void RunFigures::TakeHorde(long frameCount) {
  const HordeStats& s = HordeStats::Current();
  // With no update time and no runners there was no horde, and the field stays empty. A horde that
  // ran but spawned nobody is still reported.
  if (s.updateNanos == 0 && s.spawned == 0) return;
  Horde h;
  h.spawned = s.spawned;
  h.shot = s.shot;
  h.reached = s.reached;
  h.membersLost = s.membersLost;
  h.resumes = s.resumes;
  h.minorGoalWait = s.minorGoalWait;
  // Nanoseconds to microseconds, then spread over the frames: 6,000,000 ns in 600 frames is 10 us
  // per frame. Zero frames give 0 instead of a division by zero.
  h.microsPerFrame = frameCount > 0 ? static_cast<double>(s.updateNanos) / 1000.0 / static_cast<double>(frameCount) : 0;
  horde = h;
}

}  // namespace app::sim
