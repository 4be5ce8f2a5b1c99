#pragma once
// A one-line text field. A click focuses it; while focused it takes the text typed this frame
// (the window's text input, or a script's "type" lines), Backspace removes the last character
// and Return ends the edit. A press anywhere outside it drops the focus. The label shows the
// text, and the placeholder shows while the text is empty.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Graphic.h"

namespace engine {

class InputField : public Behaviour, public IPointerClickHandler {
 public:
  Ref<Label> textComponent;
  Ref<Graphic> placeholder;
  /// Shown while focused (a caret or a highlight); may be empty.
  Ref<GameObject> focusMark;
  /// Most characters (not bytes) the text may hold; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;
  EventList<const std::string&> onValueChanged;
  /// Raised when Return ends the edit or the focus is dropped.
  EventList<const std::string&> onEndEdit;

  const std::string& Text() const { return text_; }
  /// Replaces the text (cut to the limit) without raising onEndEdit.
  void SetText(const std::string& text);
  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  /// Appends as much of `typed` as the limit allows; true when something was added.
  bool Append(const std::string& typed);
  void Show();

  std::string text_;
  bool focused_ = false;
  long focusedFrame_ = -1;  // the frame the click focused it, whose press must not drop it
};

/// Number of characters in UTF-8 text (continuation bytes are not counted).
size_t Utf8Length(const std::string& text);

}  // namespace engine
