#pragma once
// The level-change effect: a burst in the colour of the fighter's new level.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class ParticleSystem;
}

class EffectMerge : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> par;
  engine::Ref<engine::ParticleSystem> main;  // the settings tinted

  /// Takes the particle system on this object and sets its start colour to `color`.
  void Init(const engine::Vector4& color);
};
