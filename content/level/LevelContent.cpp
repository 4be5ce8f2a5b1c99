/*
 * Registers level pieces first, then the showcase scene, by calling each module's own function.
 */
#include "content/level/LevelContent.h"

#include "content/level/LevelPieces.h"
#include "content/physicsshowcase/PhysicsShowcase.h"

namespace content {

void RegisterLevelContent() {
  RegisterLevelPieces();
  RegisterPhysicsShowcase();
}

}  // namespace content
