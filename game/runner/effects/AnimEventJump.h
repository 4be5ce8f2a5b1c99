#pragma once
// On a squad member's model: the jump animation switches the member's box off while it is in the
// air, so that it does not touch what it jumps over.

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Char2048;

class AnimEventJump : public engine::Behaviour, public engine::AnimationEventReceiver {
 public:
  engine::Ref<Char2048> anim;  // the member among the parents, found in the first frame

  AnimEventJump();
  void Start() override;
  void OffBox();
  void OnBox();

 private:
  void SetBox(bool on);
};
