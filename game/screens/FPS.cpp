/*
 * Adds up real time and frames on every update; once a full second has gathered, it writes the
 * rate and resets both sums.
 */
#include "game/screens/FPS.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"

namespace Kelvana {

void FPS::Update() {
  const float now = engine::Time::RealtimeSinceStartup();
  _seconds += now - _time;
  _time = now;
  _frames += 1;
  if (_seconds < 1) return;
  const double fps = std::ceil(static_cast<double>(_frames) / _seconds);
  if (engine::Label* label = fpsText.Get()) {
    char digits[32];
    // The cap limits the number to ten digits, well within the buffer.
    std::snprintf(digits, sizeof digits, "%02.0f", std::fmin(fps, 1e9));
    label->text = std::string(digits) + "FPS";
  }
  _seconds = 0;
  _frames = 0;
}

}  // namespace Kelvana
