/*
 * Start schedules a delayed call that deactivates the object, unless it is gone by then.
 */
#include "game/runner/effects/EffectBreak.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void EffectBreak::Start() {
  engine::Ref<engine::GameObject> self(gameObject());
  engine::Tweens::DelayedCall(ShowFor, [self] {
    if (self) self->SetActive(false);
  }).SetTarget(gameObject());
}
