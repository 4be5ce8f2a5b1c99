#pragma once
// `kelvana levels check [FILE...]`: reads and builds every shipped level (each name of the
// catalogue, and every other file in the assets' "Levels" folder) or the files named, headless,
// and prints each problem as "file:place: what". Templates must be registered first.

#include <ostream>
#include <string>
#include <vector>

#include "game/level/LevelFile.h"

namespace Kelvana {

/// All problems of the given level files, or of the shipped levels when `files` is empty.
std::vector<LevelProblem> CheckLevels(const std::vector<std::string>& files);

/// Prints the problems of CheckLevels to `out`; returns 0 when there are none, else 1 after a
/// one-line summary to `err`.
int RunLevelsCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace Kelvana
