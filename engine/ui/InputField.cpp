/*
 * Edits a UTF-8 string by whole characters and mirrors it into the label, placeholder and focus
 * mark. SetText and typing both go through Append, which filters and limits the input, and Show
 * runs before listeners hear of a change. While focused, Update handles an outside press first,
 * then typing, Backspace and Return, so text typed in the same frame as Return still reaches
 * onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

size_t Utf8Length(const std::string& text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so the two bytes C3 A9 count as one character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

void InputField::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  Show();
}

void InputField::SetText(const std::string& text) {
  // Kept for comparing after the rebuild: a text that filtering and the limit bring back to the
  // old one raises no event.
  const std::string old = text_;
  text_.clear();
  Append(text);
  Show();
  if (text_ != old) onValueChanged.Invoke(text_);
}

bool InputField::Append(const std::string& typed) {
  bool added = false;
  size_t length = Utf8Length(text_);
  for (size_t i = 0; i < typed.size();) {
    // One whole UTF-8 character at a time, so the limit never splits one.
    size_t end = i + 1;
    while (end < typed.size() && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) ++end;
    const unsigned char lead = static_cast<unsigned char>(typed[i]);
    // Control characters such as tab and newline are skipped without counting towards the limit.
    const bool control = lead < 0x20 || lead == 0x7F;
    if (!control) {
      // Everything from here on is dropped: with a limit of 3 and two characters held, typing
      // "cde" adds only "c".
      if (characterLimit > 0 && length >= static_cast<size_t>(characterLimit)) break;
      text_.append(typed, i, end - i);
      ++length;
      added = true;
    }
    i = end;
  }
  return added;
}

void InputField::Show() {
  if (Label* l = textComponent.Get()) l->text = text_;
  if (Graphic* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty());
  if (GameObject* m = focusMark.Get()) m->SetActive(focused_);
}

void InputField::ActivateInputField() {
  if (!interactable || !IsActiveAndEnabled()) return;
  focused_ = true;
  focusedFrame_ = Time::FrameCount();
  Show();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls this again returns at once and the edit
  // ends only once.
  focused_ = false;
  Show();
  onEndEdit.Invoke(text_);
}

// Drops the focus without raising onEndEdit, unlike DeactivateInputField.
void InputField::OnDisable() {
  focused_ = false;
  if (GameObject* m = focusMark.Get()) m->SetActive(false);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Update() {
  if (!focused_) return;
  if (Input::GetMouseButtonDown(0) && focusedFrame_ != Time::FrameCount()) {
    // A press on the field itself keeps the focus; its click arrives on the release.
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!RectContainsScreenPoint(RootCanvasOf(transform()), rt, Input::MousePosition())) {
      DeactivateInputField();
      return;
    }
  }
  bool changed = Append(Input::InputString());
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    // Steps back from the last byte to the character's lead byte: for 61 C3 A9, cut goes from 2 to
    // 1 and both bytes go.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    changed = true;
  }
  if (changed) {
    Show();
    onValueChanged.Invoke(text_);
  }
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

}  // namespace engine
