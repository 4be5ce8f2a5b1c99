#pragma once
// An animation-event hook that drops a copy of an effect at a point of the animated model (a
// muzzle flash, a footstep puff).

#include <string>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

class AnimationEvent : public engine::Behaviour, public engine::AnimationEventReceiver {
 public:
  std::string vfx;                    // effect template
  engine::Ref<engine::Transform> pos;  // where it appears

  AnimationEvent();
  /// Creates a copy of vfx at pos, unrotated. The value is not used.
  void Index(float theValue);
};
