/*
 * Turns pointer events into a held state, which picks the tint, and into onClick calls.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Image>();
}

void Button::OnPointerDown(PointerEventData&) { pressed_ = interactable; }
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData&) {
  if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

Color Button::CurrentTint() const {
  // Tested before pressed_, so a button switched off while held shows the disabled tint.
  if (!interactable) return disabledTint;
  return pressed_ ? pressedTint : Color(1, 1, 1, 1);
}

}  // namespace engine
