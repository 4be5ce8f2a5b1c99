/*
 * Moves its own object along its local forward axis, pulling it back by loopLength when that
 * distance is covered.
 */
#include "content/crowddemo/StraightRunner.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace content {

using namespace engine;

void StraightRunner::Start() { travelled_ = 0; }

void StraightRunner::Update() {
  Transform* t = transform();
  float step = speed * Time::DeltaTime();
  travelled_ += step;
  if (loopLength > 0 && travelled_ >= loopLength) {
    travelled_ -= loopLength;
    // Folding the pull-back into the step keeps the overshoot.
    step -= loopLength;
  }
  t->SetLocalPosition(t->LocalPosition() + t->LocalRotation() * Vector3(0, 0, step));
}

}  // namespace content
