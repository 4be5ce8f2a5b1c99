#pragma once
// The simulator's players. A bot only decides what the one finger does next (drags on the touch
// panel, taps on buttons); it reads the world to decide but never changes it. Its events go to
// the run's input exactly as a host's would, and to the recorder.

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace engine {
class Button;
}

namespace Kelvana {
class Gameplay;
}

namespace app::sim {

/// Where a bot's events go: the run's input for the coming frame (and the recorder).
class FingerOutput {
 public:
  virtual ~FingerOutput() = default;
  virtual void Send(const engine::InputEvent& event) = 0;
};

/// The one finger as the bots move it: press, move and release on screen pixels.
class Finger {
 public:
  Finger(FingerOutput& out, float width, float height) : out_(out), width_(width), height_(height) {}
  void Press(float x, float y);
  void MoveTo(float x, float y);
  void Release();
  /// Press and release on the same point, on two frames (the release comes with the next Press,
  /// Release or Tap call).
  void Tap(float x, float y);
  /// A release still owed by a tap, sent now.
  void Settle();
  bool Down() const { return down_; }
  float X() const { return x_; }
  float Y() const { return y_; }
  float Width() const { return width_; }
  float Height() const { return height_; }

 private:
  FingerOutput& out_;
  float width_, height_;
  float x_ = 0, y_ = 0;
  bool down_ = false;
  bool tapPending_ = false;
};

/// The centre of a button on screen, when it can be pressed now.
bool ButtonCentre(const engine::Button* button, engine::Vector2& centre);

class Bot {
 public:
  virtual ~Bot() = default;
  /// Decides the finger's events for the coming frame.
  virtual void Drive(Finger& finger) = 0;
};

/// How a playing bot steers while the run is on; starting the run, the finish and the screens
/// are played the same way by every bot.
class Steering {
 public:
  virtual ~Steering() = default;
  /// The finger's horizontal move this frame, in pixels.
  virtual float Steer(Finger& finger, Kelvana::Gameplay& gameplay) = 0;
};

/// The row offset across [from, to] (in steps of 0.25, and `current` itself, so that the row does
/// not creep along the steps) whose score, less a small cost per unit moved, is highest. A
/// template, so that the score, asked at every step each frame, is inlined rather than called
/// through a std::function.
template <class Score>
float BestRowOffset(float current, float from, float to, const Score& score) {
  float best = current, bestScore = score(current);
  for (float s = from; s <= to + 1e-4f; s += 0.25f) {
    const float value = score(s) - 0.3f * std::abs(s - current);
    if (value > bestScore) bestScore = value, best = s;
  }
  return best;
}
/// The finger's horizontal move, in pixels, that slides the squad's row from `current` towards
/// `target` this frame (at most a quarter unit; mirrored where the runner steers mirrored).
float DragTowards(const Kelvana::Gameplay& gameplay, float current, float target);

/// A bot that plays a whole level and steers with `steering`.
std::unique_ptr<Bot> MakePlayingBot(std::unique_ptr<Steering> steering);

/// "steer", "none", "random" or "value"; throws std::invalid_argument for another name.
std::unique_ptr<Bot> MakeBot(const std::string& name, uint32_t seed);
/// The names MakeBot knows.
const std::vector<std::string>& BotNames();

}  // namespace app::sim
