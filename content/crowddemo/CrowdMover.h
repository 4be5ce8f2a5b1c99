#pragma once
// The motion of a whole crowd from one component on its root: every runner straight ahead along
// its forward axis at its own speed, in the root's space (a crowd hangs its runners under one
// unturned root). With a `loopLength` a runner goes back by that much once it has run that far
// from where it started, so a demo crowd streams on for ever.
//
// One update for the crowd rather than one per runner: a runner stays a plain object (a transform,
// a renderer, a trigger volume), and the frame's cost of thousands of them is one tight loop.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace content {

class CrowdMover : public engine::Behaviour {
 public:
  float loopLength = 0;  // 0: never loops

  /// Moves `runner` from now on at `speed` units per second.
  void Add(engine::Transform* runner, float speed);
  size_t Count() const { return runners_.size(); }

  void Update() override;

 private:
  struct Runner {
    engine::Ref<engine::Transform> transform;  // a runner destroyed meanwhile is skipped
    float speed;
    float travelled;
  };
  std::vector<Runner> runners_;
};

}  // namespace content
