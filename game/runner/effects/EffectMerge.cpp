/*
 * Init looks up the object's particle system and tints it if there is one.
 */
#include "game/runner/effects/EffectMerge.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void EffectMerge::Init(const engine::Vector4& color) {
  par = gameObject()->GetComponent<engine::ParticleSystem>();
  main = par;
  if (main) main->startColor = color;
}
