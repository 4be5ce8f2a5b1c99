/*
 * Forwards each call to the TimeState of whichever World is current, so no time is stored here.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

TimeState& Time::State() { return World::Current().GetTime(); }
float Time::DeltaTime() { return State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return State().smoothDeltaTime; }
// Narrowed from double: past 131072 s, neighbouring floats are 1/64 s apart.
float Time::TimeSinceStart() { return static_cast<float>(State().time); }
float Time::UnscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(State().realtimeSinceStartup); }
float Time::TimeScale() { return State().timeScale; }
// A negative scale is stored as 0: -0.5 becomes 0.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
  // A zero, negative or NaN step is ignored and the previous one stays.
  if (step > 0) State().fixedDeltaTime = step;
}
long Time::FrameCount() { return State().frameCount; }

}  // namespace engine
