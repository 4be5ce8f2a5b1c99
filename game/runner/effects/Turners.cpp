/*
 * Each Update applies one turn to its transform; AutoRound scales it by the frame time, Rotation
 * does not.
 */
#include "game/runner/effects/Turners.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

void AutoRound::Update() {
  if (isRound) transform()->Rotate(velocity * speed * engine::Time::DeltaTime());
}

void Rotation::Update() {
  if (!_started) {
    _euler = transform()->LocalEulerAngles();
    _started = true;
  }
  // Wraps the counted angle: 355 plus 10 gives 5. Y and Z keep their starting values.
  _euler.x = std::fmod(_euler.x + StepDegrees, 360.0f);
  transform()->SetLocalEulerAngles(_euler);
}

void LookAtCam::Update() {
  if (engine::Camera* cam = engine::Camera::main()) transform()->LookAt(cam->transform()->Position());
}
