#pragma once
// Playing a chosen level instead of the profile's: each new gameplay scene is told, before its
// first frame builds anything, to build the catalogue's level N or a level file.

#include <string>

namespace Kelvana {
class Gameplay;
}

namespace app::sim {

struct LevelChoice {
  int level = 0;     // catalogue number from 1 (wrapping past the end); 0: none
  std::string file;  // a level file instead

  bool Given() const { return level > 0 || !file.empty(); }
  /// Registers the file's template (before any run uses it) and checks the file; throws
  /// std::runtime_error naming the file and the place when it is not a valid level file.
  void Prepare() const;
  /// Points `gameplay` at the chosen level. Throws std::runtime_error without a catalogue.
  void Apply(Kelvana::Gameplay& gameplay) const;
  /// The name the gameplay scene was given (the level's name, or the file's path).
  static std::string NameOf(const Kelvana::Gameplay& gameplay);
};

}  // namespace app::sim
