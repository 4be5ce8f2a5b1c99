#pragma once
// Frame time as game rules read it. The World advances it once per frame.

namespace engine {

struct TimeState {
  float deltaTime = 0;          // scaled, clamped to maximumDeltaTime
  float unscaledDeltaTime = 0;  // real frame time
  float smoothDeltaTime = 0;    // smoothed scaled frame time
  double time = 0;              // scaled time since start
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.3333f;
  double fixedTime = 0;
  long frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float SmoothDeltaTime();
  static float TimeSinceStart();
  static float UnscaledTime();
  static float RealtimeSinceStartup();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  static long FrameCount();
  static TimeState& State();
};

}  // namespace engine
