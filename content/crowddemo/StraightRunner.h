#pragma once
// A crowd runner's own motion: straight ahead along its forward axis at `speed`, in its parent's
// space (a crowd hangs its runners under one unturned root). With a `loopLength` the runner goes
// back by that much once it has run that far from where it started, so a demo crowd streams on
// for ever.

#include "engine/core/Component.h"

namespace content {

class StraightRunner : public engine::Behaviour {
 public:
  float speed = 6;       // units per second
  float loopLength = 0;  // 0: never loops

  void Start() override;
  void Update() override;

 private:
  float travelled_ = 0;
};

}  // namespace content
