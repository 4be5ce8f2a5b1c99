#pragma once
// Spins its object about its local axes at a steady rate (scene decoration).

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Kelvana {

class RotateArbitrary : public engine::Behaviour {
 public:
  /// Degrees per second about the local x, y and z axes (scene data).
  engine::Vector3 speed{0, 0, 0};

  /// Adds speed times the smoothed frame time to the local Euler angles.
  void Update() override;

 private:
  // Angles kept here rather than read back from the rotation: a rotation has two Euler triples,
  // and reading it back past 90 degrees about x gives the other one, which would stall the spin.
  engine::Vector3 _angles{0, 0, 0};
  engine::Quaternion _lastSet{1, 0, 0, 0};  // rotation this component last wrote
  bool _hasAngles = false;
};

}  // namespace Kelvana
