/*
 * Runs the per-frame pass over the registered animators, skipping those being destroyed or not
 * active and enabled, with each Advance wrapped in World::Guard.
 */
#include "engine/anim/Animators.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Animators::Update(float dt, float unscaledDt) {
  animators_.ForEach([dt, unscaledDt](Animator* a) {
    if (a->IsDestroying() || !a->IsActiveAndEnabled()) return;
    World::Guard(a->gameObject(), "Animator", [a, dt, unscaledDt] { a->Advance(dt, unscaledDt); });
  });
}

}  // namespace engine
