#pragma once
// Track pieces the squad members call into. Only the operations the members use are here so far;
// their behaviour comes with the track pieces and gates.

#include "engine/core/Component.h"
#include "game/level/DataConfig.h"
#include "game/runner/Collect2048.h"
#include "game/runner/effects/EffectMerge.h"

namespace engine {
class Transform;
}
class ChildController;
class Char2048;

/// A gate the squad runs through.
class GateController : public engine::Behaviour {
 public:
  TypeGate typeGate = TypeGate::Lvx2;
  void LogicGate(ChildController* squad, Char2048* member);
};
