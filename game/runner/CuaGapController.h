#pragma once
// A folding door across the track: it rests open, swings its leaf a quarter turn shut, holds,
// and swings back, for as long as the level runs. One pass is 1 s wait, 1 s turn, 2 s hold; every
// second pass plays backwards, so the door rests 2 s open and 4 s shut (1 s open at the start).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

class CuaGapController : public engine::Behaviour {
 public:
  static constexpr float Wait = 1, Turn = 1, Hold = 2;

  engine::Ref<engine::Transform> cuagap;  // the leaf that turns

  void Start() override;

 private:
  engine::TweenHandle _loop;
};
