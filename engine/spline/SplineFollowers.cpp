/*
 * Steps the live, enabled followers by the frame time; a non-finite time skips the pass, as it
 * would turn percents into NaN.
 */
#include "engine/spline/SplineFollowers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/SplineFollower.h"

namespace engine {

void SplineFollowers::Advance(float dt) {
  if (!std::isfinite(dt)) return;
  followers_.ForEach([dt](SplineFollower* f) {
    if (f->IsDestroying() || !f->IsActiveAndEnabled()) return;
    World::Guard(f->gameObject(), "SplineFollower", [f, dt] { f->Advance(dt); });
  });
}

}  // namespace engine
