#pragma once
// Spikes that rest until the squad arrives: the first member to enter the volume starts their
// animation, which then plays on its own.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

class SpikeAnimEvent : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;  // found on the same object

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
};
