#pragma once
// One simulated run: the real boot, the gameplay scene and the screens, headless at 1/60 s a
// frame, with a bot (or an input script) as the player. It plays a given level up to the goal, or,
// without one, the profile's levels from boot through the home screen to the win or lose screen
// and back, as often as asked.

#include <cstdint>
#include <functional>
#include <string>

#include "app/sim/RunFigures.h"

namespace app::sim {

struct SimSetup {
  int level = 0;            // catalogue level number (from 1); 0 with no file: the profile's level
  std::string file;         // a level file to play instead
  uint32_t seed = 1;
  std::string bot = "steer";
  long frames = 60L * 60 * 10;  // time limit of the whole run
  std::string trace;        // "", "states" or "contacts"
  std::string input;        // input script that replaces the bot
  std::string record;       // where to write the input script of the run
  std::string dataDir;      // empty: a fresh temporary folder, removed afterwards
  int runs = 1;             // profile levels to play in a row (without a level or file)
  long attemptFrames = 0;   // with runs: stop when one level lasts this long (0: no limit)
  bool log = false;         // keep the game's log on standard error (otherwise errors only)
  /// Called every few hundred frames with the frames run (progress display); may be empty.
  std::function<void(long)> progress;
  /// Called as each level of a profile run is settled; may be empty.
  std::function<void(const AttemptRecord&)> attemptDone;
  /// Where trace lines go (standard output by default).
  std::function<void(const std::string&)> traceOut;
};

/// Runs one simulation on the calling thread. Throws std::runtime_error with a one-line reason
/// when the run cannot start (a bad level, file, folder or input script).
RunFigures RunSim(const SimSetup& setup);

}  // namespace app::sim
