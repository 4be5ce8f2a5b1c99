#pragma once
// Raw input as game rules read it: the touch list, the mouse, hardware keys, the screen size.
// Screen coordinates are pixels with the origin at the lower-left corner, y up.
// Hosts queue backend events; the World applies them at the start of each frame.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class KeyCode { None, Escape, R, Space, F12, Return, Backspace, Left, Right, Up, Down, A, D, S, W };

/// Key name as used in input scripts ("Escape", "R", "Space", ...); KeyCode::None when unknown.
KeyCode KeyFromName(const std::string& name);
const char* KeyName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

/// One event from a backend (window, script).
struct InputEvent {
  enum class Type { MouseDown, MouseMove, MouseUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, FocusLost, Text };
  Type type = Type::MouseMove;
  Vector2 position{0, 0};
  int finger = 0;  // backend's finger id for touch events
  KeyCode key = KeyCode::None;
  std::string text;  // typed text (UTF-8) for Text events
};

class Input {
 public:
  // Room for a busy frame's events and every finger from the start, so that the first pinch or
  // a burst of events late in a run does not grow them mid-frame.
  Input() {
    queued_.reserve(64);
    touches_.reserve(10);
    backendFingers_.reserve(10);
  }

  // Queries for game code (the current World's input).
  static int TouchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();
  static Vector2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Text typed this frame (UTF-8), in typing order; empty when none.
  static const std::string& InputString();

  // Host side.
  void Queue(const InputEvent& event) { queued_.push_back(event); }
  /// Applies the queued events: this frame's presses, releases and positions.
  void BeginFrame();
  void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

  // State (read by the event system).
  const std::vector<Touch>& TouchList() const { return touches_; }
  Vector2 Mouse() const { return mouse_; }
  bool MouseHeld() const { return mouseHeld_; }
  bool MouseDownThisFrame() const { return mouseDown_; }
  bool MouseUpThisFrame() const { return mouseUp_; }
  bool MouseMovedThisFrame() const { return mouseMoved_; }
  bool FocusLostThisFrame() const { return focusLost_; }
  /// True while the mouse queries are driven by the first finger rather than a real mouse; the
  /// event system then routes the finger's touch, not the mouse, so nothing is pressed twice.
  bool MouseFromTouch() const { return mouseFromTouch_; }

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  KeyState& Key(KeyCode k) { return keys_[static_cast<size_t>(k)]; }
  void SimulateMouseWithFirstFinger();

  std::vector<InputEvent> queued_;
  std::vector<Touch> touches_;
  std::vector<int> backendFingers_;  // backend finger id per touch slot
  Vector2 mouse_{0, 0};
  bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false, mouseMoved_ = false, focusLost_ = false;
  bool mouseFromTouch_ = false;
  std::string typed_;  // this frame's typed text; its storage is reused
  KeyState keys_[16]{};
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
};

/// Screen size as game rules read it.
class Screen {
 public:
  static int Width();
  static int Height();
  /// Width and height in pixels, from one look-up of the run's input (the UI asks every frame).
  static Vector2 Size();
};

}  // namespace engine
