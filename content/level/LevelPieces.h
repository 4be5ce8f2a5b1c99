#pragma once
// The templates a level file names: the squad member, the bullet, gates, goals, the finish area and
// its enemies, and (registered with them) the track pieces of content/track/PieceTemplates.h. They
// carry the look, the tags and the volumes the run's rules rely on.

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace content {

/// Registers the level piece templates. Safe to call more than once.
void RegisterLevelPieces();

}  // namespace content
