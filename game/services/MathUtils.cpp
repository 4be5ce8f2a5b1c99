#include "game/services/MathUtils.h"

#include <cmath>
#include <limits>

namespace Kelvana {

float MathUtils::Clamp360(float angle) {
  // Adding or taking away 360 one turn at a time never ends for an infinite angle, nor for one
  // so large that 360 is below its precision; fmod removes the whole turns exactly instead.
  if (!std::isfinite(angle)) return std::numeric_limits<float>::quiet_NaN();
  if (angle > 360.0f) {
    float r = std::fmod(angle, 360.0f);
    return r == 0.0f ? 360.0f : r;
  }
  if (angle < 0.0f) {
    float r = std::fmod(angle, 360.0f);    // in (-360, 0]
    return r < 0.0f ? r + 360.0f : 0.0f;  // a whole negative turn lands on 0, not -0
  }
  return angle;
}

}  // namespace Kelvana
