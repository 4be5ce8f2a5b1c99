/*
 * Turns queued backend events into one frame's input state and answers the static queries from it.
 * BeginFrame clears the last frame's edges, applies the queue in order, then lets the finger with
 * id 0 stand in for the mouse, so these steps cannot be swapped. Held flags carry over between
 * frames, while down, up and moved flags last until the next BeginFrame. Touches sit in two
 * parallel lists, one for game code and one with the backend's finger ids.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/RunState.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct KeyNameEntry {
  KeyCode key;
  const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::Escape, "Escape"}, {KeyCode::R, "R"},         {KeyCode::Space, "Space"},
    {KeyCode::F12, "F12"},       {KeyCode::Return, "Return"}, {KeyCode::Backspace, "Backspace"},
    {KeyCode::Left, "Left"},     {KeyCode::Right, "Right"}, {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},     {KeyCode::A, "A"},         {KeyCode::D, "D"},
    {KeyCode::S, "S"},           {KeyCode::W, "W"},
};
Input& Current() { return RunLocal<Input>(); }
}  // namespace

// The match is exact and case-sensitive; a name missing from the table gives KeyCode::None, which
// the script parser reports as an error.
KeyCode KeyFromName(const std::string& name) {
  for (const auto& e : kKeyNames)
    if (name == e.name) return e.key;
  return KeyCode::None;
}

const char* KeyName(KeyCode key) {
  for (const auto& e : kKeyNames)
    if (e.key == key) return e.name;
  return "None";
}

void Input::BeginFrame() {
  mouseDown_ = mouseUp_ = mouseMoved_ = focusLost_ = false;
  for (auto& k : keys_) k.down = k.up = false;
  typed_.clear();
  // Touches that ended last frame leave the list; the rest become stationary until moved.
  for (size_t i = 0; i < touches_.size();) {
    // Both lists lose the same slot, since a slot number must mean the same finger in each. The
    // index stays put after an erase because the next touch has shifted into it.
    if (touches_[i].phase == TouchPhase::Ended || touches_[i].phase == TouchPhase::Canceled) {
      touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
      backendFingers_.erase(backendFingers_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      touches_[i].phase = TouchPhase::Stationary;
      touches_[i].deltaPosition = {0, 0};
      ++i;
    }
  }
  auto slotOf = [this](int finger) {
    auto it = std::find(backendFingers_.begin(), backendFingers_.end(), finger);
    return it == backendFingers_.end() ? -1 : static_cast<int>(it - backendFingers_.begin());
  };
  for (const InputEvent& e : queued_) {
    switch (e.type) {
      case InputEvent::Type::MouseDown:
        mouseFromTouch_ = false;
        mouse_ = e.position;
        // A press while already held gives no second down edge. A press and release in one batch
        // leave both edges set with the button not held, so a fast click is not lost.
        if (!mouseHeld_) mouseDown_ = true;
        mouseHeld_ = true;
        break;
      case InputEvent::Type::MouseMove:
        if (mouse_ != e.position) mouseMoved_ = true;
        mouse_ = e.position;
        break;
      case InputEvent::Type::MouseUp:
        mouse_ = e.position;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
        break;
      case InputEvent::Type::TouchDown: {
        // A finger that still has a slot is ignored, so no finger holds two. With ids 0 and 1
        // down, lifting 0 frees that id for a later finger while 1 keeps its own.
        if (slotOf(e.finger) >= 0) break;
        // Finger ids are handed out in the order fingers went down, lowest free id first.
        int id = 0;
        while (std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; })) ++id;
        touches_.push_back({id, e.position, {0, 0}, TouchPhase::Began});
        backendFingers_.push_back(e.finger);
        break;
      }
      case InputEvent::Type::TouchMove: {
        const int s = slotOf(e.finger);
        if (s < 0) break;
        Touch& t = touches_[static_cast<size_t>(s)];
        // Several moves in one frame add up: x going from 100 to 110 to 125 gives a delta of 15.
        t.deltaPosition += e.position - t.position;
        t.position = e.position;
        // A touch that began this frame stays Began, or readers of the phase would miss the press.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        break;
      }
      case InputEvent::Type::TouchUp: {
        const int s = slotOf(e.finger);
        if (s < 0) break;
        Touch& t = touches_[static_cast<size_t>(s)];
        t.deltaPosition += e.position - t.position;
        t.position = e.position;
        // The ended touch stays listed until the next BeginFrame, so game code can see the
        // release.
        t.phase = TouchPhase::Ended;
        break;
      }
      case InputEvent::Type::KeyDown: {
        KeyState& k = Key(e.key);
        if (!k.held) k.down = true;
        k.held = true;
        break;
      }
      case InputEvent::Type::KeyUp: {
        KeyState& k = Key(e.key);
        if (k.held) k.up = true;
        k.held = false;
        break;
      }
      case InputEvent::Type::Text: typed_ += e.text; break;
      case InputEvent::Type::FocusLost:
        // Losing focus releases the held button and keys with an up edge, so they do not stay
        // stuck down.
        focusLost_ = true;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
        for (auto& t : touches_) t.phase = TouchPhase::Canceled;
        for (auto& k : keys_) {
          if (k.held) k.up = true;
          k.held = false;
        }
        break;
    }
  }
  queued_.clear();
  SimulateMouseWithFirstFinger();
}

void Input::SimulateMouseWithFirstFinger() {
  // As on a phone, the first finger also answers the mouse queries (button 0 and position), so
  // a rule written against either reads the same finger.
  for (const Touch& t : touches_) {
    if (t.fingerId != 0) continue;
    // A finger that went down and up within one batch arrives as Ended with the mouse not held. It
    // still counts as a press, and the release below then sets the second edge in the same frame.
    const bool down = t.phase == TouchPhase::Began || (t.phase == TouchPhase::Ended && !mouseHeld_);
    if (down) {
      mouseFromTouch_ = true;
      mouseDown_ = true;
      mouseHeld_ = true;
    }
    // Once a real mouse press has cleared the flag, this finger leaves the mouse alone until a new
    // press.
    if (!mouseFromTouch_) return;
    if (t.position != mouse_) mouseMoved_ = true;
    mouse_ = t.position;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      if (mouseHeld_) mouseUp_ = true;
      mouseHeld_ = false;
    }
    return;
  }
}

int Input::TouchCount() { return static_cast<int>(Current().touches_.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = Current().touches_;
  if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Index out of bounds.");
  return t[static_cast<size_t>(index)];
}
// This is the live list, which the next BeginFrame changes.
const std::vector<Touch>& Input::Touches() { return Current().touches_; }
Vector2 Input::MousePosition() { return Current().mouse_; }
bool Input::GetMouseButton(int b) { return b == 0 && Current().mouseHeld_; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && Current().mouseDown_; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && Current().mouseUp_; }
bool Input::GetKey(KeyCode k) { return Current().Key(k).held; }
bool Input::GetKeyDown(KeyCode k) { return Current().Key(k).down; }
bool Input::GetKeyUp(KeyCode k) { return Current().Key(k).up; }
const std::string& Input::InputString() { return Current().typed_; }

int Screen::Width() { return Current().ScreenWidth(); }
int Screen::Height() { return Current().ScreenHeight(); }
Vector2 Screen::Size() {
  const Input& in = Current();
  return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
}

}  // namespace engine
