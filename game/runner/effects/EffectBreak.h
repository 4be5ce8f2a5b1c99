#pragma once
// The break effect of a base or box: it plays, then hides itself one second (of real time) after
// it first ran.

#include "engine/core/Component.h"

class EffectBreak : public engine::Behaviour {
 public:
  static constexpr float ShowFor = 1.0f;
  void Start() override;
};
