/*
 * Each Index event instantiates the effect template and places the copy at pos; without a template
 * name or a pos it does nothing.
 */
#include "game/runner/effects/AnimationEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

AnimationEvent::AnimationEvent() { AddAnimationEvent("Index", [this](float v) { Index(v); }); }

void AnimationEvent::Index(float) {
  if (vfx.empty() || !pos) return;
  engine::GameObject* copy = engine::Templates::Instantiate(vfx);
  copy->transform()->SetPosition(pos->Position());
  copy->transform()->SetRotation(engine::math::Identity());
}
