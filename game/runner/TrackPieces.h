#pragma once
// Track pieces the squad members call into. Only the operations the members use are here so far;
// their behaviour comes with the track pieces and gates.

#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/level/DataConfig.h"
// Callers that look for gates among the track pieces find them here too.
#include "game/runner/GateController.h"

namespace engine {
class Transform;
}
class ChildController;
class Char2048;

/// An idle fighter standing on the track, waiting to join the squad.
class Collect2048 : public engine::Behaviour {
 public:
  /// Slides the fighter to one unit beside `member`, then runs `onJoined`.
  void Anim2048(engine::Transform* member, std::function<void()> onJoined, float side);
  /// Turns the idle fighter into a squad member under `squad`.
  void ChangeTo2048(engine::Transform* squad);
};

/// The level-change effect.
class EffectMerge : public engine::Behaviour {
 public:
  void Init(const engine::Vector4& color);
};
