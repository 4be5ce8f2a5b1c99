#include "content/physicsshowcase/PhysicsShowcase.h"
namespace content {
void RegisterPhysicsShowcase() {}
}  // namespace content
