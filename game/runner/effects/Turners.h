#pragma once
// Components that turn their object on their own every frame: a steady spin about chosen axes
// (AutoRound), a tumble of 10 degrees a frame about X (Rotation), and facing the camera
// (LookAtCam).

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class AutoRound : public engine::Behaviour {
 public:
  bool isRound = true;
  float speed = 1;
  engine::Vector3 velocity{0, -1, 0};  // degrees a second per unit of speed, about its own axes

  void Update() override;
};

class Rotation : public engine::Behaviour {
 public:
  static constexpr float StepDegrees = 10;  // per frame, whatever the frame time
  void Update() override;

 private:
  // Angles read back from a rotation fold past 90 degrees of X; counting them here keeps it turning.
  bool _started = false;
  engine::Vector3 _euler{0, 0, 0};
};

class LookAtCam : public engine::Behaviour {
 public:
  void Update() override;
};
