#include "game/services/RotateArbitrary.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Kelvana {

void RotateArbitrary::Update() {
  engine::Transform* t = transform();
  // Someone else turned the object since the last frame: continue from where it is now.
  if (!_hasAngles || t->LocalRotation() != _lastSet) _angles = t->LocalEulerAngles();
  _angles += speed * engine::Time::SmoothDeltaTime();
  for (int i = 0; i < 3; ++i) _angles[i] = std::fmod(_angles[i], 360.0f);  // keeps precision on long runs
  t->SetLocalEulerAngles(_angles);
  _lastSet = t->LocalRotation();
  _hasAngles = true;
}

}  // namespace Kelvana
