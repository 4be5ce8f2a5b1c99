#pragma once
// Which track pieces (templates placed on the track, and the idle fighters they carry) and which
// gate kinds each level uses, and which of them no level uses: a campaign should show the player
// every piece and every gate somewhere. Read from the built level, so a gate counts as the kind
// its controller ended up with.

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"

namespace Kelvana {

class LevelCoverage {
 public:
  struct Use {
    std::string level;  // the file's stem ("Theme1_Level1")
    std::set<std::string> pieces;
    std::set<std::string> gates;
  };

  /// Records what `built` (built from `level`) places on its track.
  void Add(const LevelFile& level, const BuiltLevel& built);
  const std::vector<Use>& Levels() const { return levels_; }
  /// Track piece templates that are registered and that no added level places, by name.
  std::vector<std::string> UnusedPieces() const;
  /// Gate kinds that no added level places, in the enumeration's order.
  std::vector<std::string> UnusedGates() const;
  /// One line per level, then the unused pieces and gate kinds (or that there are none).
  void Print(std::ostream& out) const;

  /// The templates a level may place on its track. Whatever a level places under "pieces" counts
  /// as a piece too, so a new kind shows in the report as soon as one level uses it.
  static const std::vector<std::string>& TrackPieceTemplates();

 private:
  std::vector<Use> levels_;
};

}  // namespace Kelvana
