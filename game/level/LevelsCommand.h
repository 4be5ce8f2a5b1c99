#pragma once
// `kelvana levels [--csv FILE]`: prints the level catalogue, one name a line. Without a file it
// prints the shipped catalogue as the game reads it; with one, it checks that file as a
// catalogue (see LevelManager::CheckCatalogue) and prints its names.

#include <optional>
#include <ostream>
#include <string>

/// Returns the exit code: 0 when the names were printed to `out`, 1 after one line to `err`
/// saying what is wrong and where.
int RunLevelsCommand(std::optional<std::string> csvFile, std::ostream& out, std::ostream& err);
