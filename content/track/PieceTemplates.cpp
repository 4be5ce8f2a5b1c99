#include "content/track/PieceTemplates.h"

#include <mutex>

#include "content/effects/Effects.h"
#include "content/fighters/FighterTemplates.h"
#include "content/track/TrackObjects.h"

namespace content {

void RegisterTrackPieces() {
  // The process's registries, filled once before runs use them and not changed after.
  static std::once_flag once;
  std::call_once(once, [] {
    // Built from the fighter rig, the coin stack and the effects.
    RegisterEffects();
    RegisterFighterTemplates();
    RegisterTrackObjects();
    pieces::RegisterBases();
    pieces::RegisterIdleFighter();
    pieces::RegisterMovingPieces();
    pieces::RegisterPieceEffects();
    pieces::RegisterShowcase();
  });
}

}  // namespace content
