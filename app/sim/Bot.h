#pragma once
// The simulator's players. A bot only decides what the one finger does next (drags on the touch
// panel, taps on buttons); it reads the world to decide but never changes it. Its events go to
// the run's input exactly as a host's would, and to the recorder.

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

/// "steer", "none" or "random"; throws std::invalid_argument for another name.
std::unique_ptr<Bot> MakeBot(const std::string& name, uint32_t seed);
/// The names MakeBot knows.
const std::vector<std::string>& BotNames();

}  // namespace app::sim
