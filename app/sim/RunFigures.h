#pragma once
// What one simulated run ended with, and how it prints: one outcome line, then the figures, as
// text or as one JSON object.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/AttemptRecord.h"

namespace app::sim {

struct RunFigures {
  enum class Outcome { GoalReached, Won, Lost, TimedOut };
  Outcome outcome = Outcome::TimedOut;
  std::string level;          // the level's name
  uint32_t seed = 1;
  float distance = 0;         // along the track from the start, when the run ended
  long frames = 0;            // frames run
  double seconds = 0;         // simulated time to the outcome
  double realSeconds = 0;     // wall-clock time of the frames (boot and set-up excluded); not hashed
  std::vector<int> levelsAtGoal;  // the members' levels when the goal was reached
  int64_t merges = 0;
  std::array<int64_t, 11> gatesTaken{};  // by gate kind
  int64_t joins = 0;
  int64_t basesBroken = 0;
  int64_t coinsFromBoxes = 0;
  int64_t deathsDrop = 0;
  int64_t deathsNormal = 0;
  int64_t bulletsFired = 0;
  int64_t peakInFlight = 0;
  int64_t bulletPool = 0;     // bullets the pool made
  int64_t bulletsIdle = 0;    // of them, waiting in the pool at the end
  int64_t effectsIdle = 0;    // hit effects waiting in their pool at the end
  uint64_t fixedSteps = 0;
  std::optional<int64_t> allocationsLast600;  // none when the binary does not count them
  int runs = 1;               // levels played (profile runs)
  std::vector<AttemptRecord> attempts;  // profile runs: each level played, in order
  uint64_t hash = 0;

  // The Theme4 horde, on levels that have one.
  struct Horde {
    int64_t spawned = 0, shot = 0, reached = 0;  // runners
    int64_t membersLost = 0;                     // members the runners cost
    int64_t resumes = 0;                         // times the cleared horde sent the squad on
    double minorGoalWait = 0;                    // seconds at the minor goal
    double microsPerFrame = 0;                   // the horde's own update cost; not hashed
  };
  std::optional<Horde> horde;
  /// Takes the run's horde counters over `frames` frames, when a horde was at work.
  void TakeHorde(long frames);

  /// Sum of the members' levels at the goal (the squad's strength).
  int64_t Strength() const;
  /// "goal reached", "won", "lost at distance 42.5" or "timed out after 600 frames".
  std::string OutcomeLine() const;
  /// The figures as "name: value" lines after the outcome line.
  std::string Text() const;
  /// One JSON object on one line.
  std::string Json() const;
};

const char* ToString(RunFigures::Outcome outcome);
/// The hash as 16 hex digits.
std::string HashText(uint64_t hash);

}  // namespace app::sim
