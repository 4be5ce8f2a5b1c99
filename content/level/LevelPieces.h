#pragma once
// The templates a level file names: the squad member, the bullet, bases, money boxes, obstacles,
// gates, idle fighters, goals, the finish area and its enemies. They carry the look, the tags and
// the volumes the run's rules rely on; the rules themselves attach to them later by tag.

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace content {

/// Registers the level piece templates. Safe to call more than once.
void RegisterLevelPieces();

}  // namespace content
