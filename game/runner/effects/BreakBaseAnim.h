#pragma once
// Debris that bursts apart: its pieces wait hidden until Anim() throws them (each pushed along its
// own up axis), and half a second later the debris hides again. Anim() is an animation event, or
// any other hook of the scene can call it.

#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

class BreakBaseAnim : public engine::Behaviour, public engine::AnimationEventReceiver {
 public:
  static constexpr float Push = 100;
  static constexpr float ShowFor = 0.5f;

  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;

  BreakBaseAnim();
  void Start() override;
  void Anim();
};
