#pragma once
// A call an animation makes at a point of its state (a footstep, a hit frame, a collider switch).

#include <string>

namespace engine {

struct AnimationEvent {
  float time = 0;  // normalised, 0..1 within one cycle of the state (seconds inside a clip)
  std::string function;
  float floatParameter = 0;
  std::string stringParameter;
};

}  // namespace engine
