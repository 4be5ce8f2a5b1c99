#pragma once
// `kelvana levels check [FILE...]`: reads and builds every shipped level (each name of the
// catalogue, and every other file in the assets' "Levels" folder) or the files named, headless,
// and prints each problem as "file:place: what". Templates must be registered first.

#include <ostream>
#include <string>
#include <vector>

#include "game/level/LevelCoverage.h"
#include "game/level/LevelFile.h"

namespace Kelvana {

/// All problems of the given level files, or of the shipped levels when `files` is empty. With
/// `coverage`, also records what each level that builds places on its track.
std::vector<LevelProblem> CheckLevels(const std::vector<std::string>& files, LevelCoverage* coverage = nullptr);

/// Prints the problems of CheckLevels to `out` (and with `coverage` the pieces and gate kinds each
/// level uses, after them); returns 0 when there are no problems, else 1 after a one-line summary
/// to `err`.
int RunLevelsCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& err, bool coverage = false);

}  // namespace Kelvana
